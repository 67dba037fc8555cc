#include "TextOutFixture.h"

#include "support/WorkerLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// The log: what it takes at the start, and what stands at its path or fills its disk.

// Started without a standard descriptor, the program opens it on /dev/null before anything else of
// its start: neither the log nor the close signals' counter takes it, so nothing written to stderr
// lands in the log, and nothing of the program's is written to stderr's place.
TEST_F(TextOut, AClosedStderrIsNotTakenByTheLog) {
    Start("exec \"$1\" 2>&-");
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(program->Pid()) + "/fd/2"), "/dev/null");
    ClickSmart();
    WaitForLogLines(10010);
    EXPECT_EQ(Close(), std::optional<int>(0));
    EXPECT_EQ(CheckWorkerLines(LogLines(), 1), "");
}


class LogAttacked;

namespace {

// What stands at "Log.txt" when the program starts, and what is to come of it. Each is run in a
// folder "run" of the scratch folder, with the program's stderr kept beside it.
struct LogAttack {
    const char *name;
    // Makes what stands there; returns how the program is started, as Start takes it, or "" to skip.
    std::function<std::string(LogAttacked &)> prepare;
    // What the user is told, once, in a box the window owns and on stderr: "Cannot open" (as soon
    // as the window is shown) or "Cannot write to" the log, and why; nullptr when all goes well.
    const char *told;
    // After the first click's workers have ended: what else the case does, and checks at the end.
    std::function<void(LogAttacked &)> then, check;
    // Whether stderr.txt takes stderr; else it is a pipe nobody reads, and what is told there is lost.
    bool stderrRead = true;
};

}  // namespace

class LogAttacked : public TextOut, public ::testing::WithParamInterface<LogAttack> {
public:
    ~LogAttacked() override {
        program.reset();
        if (mounted) umount2(mounted->c_str(), MNT_DETACH);
    }

    std::optional<std::filesystem::path> mounted;  // a file system the case mounted, unmounted at the end
    std::size_t logged = 0;                         // lines the case found in the log
};

namespace {

constexpr char InRun[] = "cd run && exec \"$1\" 2>../stderr.txt";

// A user other than root, whom a folder's permissions bind; one that no other process runs as.
std::string AsAnotherUser() {
    const std::string user = std::to_string(2'000'000'000 + getpid());
    return "setpriv --reuid=" + user + " --regid=" + user + " --clear-groups ";
}

// The run folder as a file system of its own of 1 MB, which a filler fills up to its last 16 KB.
std::string OnAFullDisk(LogAttacked &t) {
    const std::filesystem::path run = t.dir.Path() / "run";
    t.mounted = run;
    if (Capture("'" SMALL_DISK_PATH "' '" + run.string() + "' 1m 16k && echo yes") != "yes\n") return "";
    return InRun;
}

const LogAttack LogAttacks[] = {
    {"AFolder", [](LogAttacked &t) { std::filesystem::create_directory(t.dir.Path() / "run/Log.txt"); return InRun; },
     "Cannot open %s: Is a directory", nullptr,
     [](LogAttacked &t) { EXPECT_TRUE(std::filesystem::is_directory(t.dir.Path() / "run/Log.txt")); }},
    {"AReadOnlyFolder",
     [](LogAttacked &t) {
         std::filesystem::copy_file(TEXTOUT_PATH, t.dir.Path() / "textout");
         std::filesystem::permissions(t.dir.Path() / "run", std::filesystem::perms(0555));
         if (Capture(AsAnotherUser() + "true && echo yes") != "yes\n") return std::string();
         return "cd run && exec " + AsAnotherUser() + "../textout 2>../stderr.txt";
     },
     "Cannot open %s: Permission denied", nullptr,
     [](LogAttacked &t) { EXPECT_FALSE(std::filesystem::exists(t.dir.Path() / "run/Log.txt")); }},
    // Told on a stderr nobody reads, at the start and at the exit: the writes fail, the program goes on.
    {"AFolderAndStderrAPipeNobodyReads",
     [](LogAttacked &t) {
         std::filesystem::create_directory(t.dir.Path() / "run/Log.txt");
         return std::string("cd run && exec ") + NobodyReadsStderr + "\"$1\"";
     },
     "Cannot open %s: Is a directory", nullptr,
     [](LogAttacked &t) { EXPECT_TRUE(std::filesystem::is_directory(t.dir.Path() / "run/Log.txt")); }, false},
    // Opening it would wait for a reader for good: it is not opened at all.
    {"AFifo",
     [](LogAttacked &t) {
         EXPECT_EQ(mkfifo((t.dir.Path() / "run/Log.txt").c_str(), 0666), 0);
         return InRun;
     },
     "Cannot open %s: Not a regular file but a FIFO", nullptr,
     [](LogAttacked &t) { EXPECT_TRUE(std::filesystem::is_fifo(t.dir.Path() / "run/Log.txt")); }},
    // Followed, as an editor does: the file it names is emptied and takes the log.
    {"ALinkToAFileElsewhere",
     [](LogAttacked &t) {
         std::ofstream(t.dir.File("elsewhere.txt")) << "an earlier text\r\n";
         std::filesystem::create_symlink("../elsewhere.txt", t.dir.Path() / "run/Log.txt");
         return InRun;
     },
     nullptr, [](LogAttacked &t) { t.WaitForLogLines(10010); },
     [](LogAttacked &t) {
         EXPECT_TRUE(std::filesystem::is_symlink(t.dir.Path() / "run/Log.txt"));
         std::vector<std::string> lines;
         EXPECT_EQ(SplitCrLfLines(ReadFile(t.dir.File("elsewhere.txt")), lines), "");
         EXPECT_EQ(CheckWorkerLines(lines, 1), "");
     }},
    // The disk fills up during the first click: the log keeps whole batches. With space again, a
    // second click's lines all arrive, from a line of their own.
    {"AFullDiskThenSpace", OnAFullDisk, "Cannot write to %s: No space left on device",
     [](LogAttacked &t) {
         // Once the text box shows every line of the click, each of its batches has been written or lost.
         t.ClickTheTextBox();
         ASSERT_TRUE(Eventually([&] {
             t.x.Key("ctrl+a ctrl+c");
             const std::string text = t.x.Clipboard();
             return std::count(text.begin(), text.end(), '\n') >= 10010;
         })) << "the text box never showed the click's lines";
         t.logged = t.LogLines().size();
         std::filesystem::remove(*t.mounted / "filler");
         t.ClickSmart();
         t.WaitForLogLines(t.logged + 10010);
     },
     [](LogAttacked &t) {
         const std::vector<std::string> lines = t.LogLines();
         EXPECT_LT(t.logged, 10010u) << "the disk never filled up";
         ASSERT_EQ(lines.size(), t.logged + 10010);
         EXPECT_EQ(CheckWorkerLineForms({lines.begin(), lines.begin() + static_cast<long>(t.logged)}), "");
         EXPECT_EQ(CheckWorkerLines(lines, 1, {.skip = t.logged}), "");
         const std::string lost = std::string("\n").append(std::to_string(10010 - t.logged)).append(" lines (");
         EXPECT_NE(ReadFile(t.dir.File("stderr.txt")).find(lost), std::string::npos) << "not counted: " << lost;
     }},
};

void PrintTo(const LogAttack &c, std::ostream *out) { *out << c.name; }

}  // namespace

// The program starts, runs and shows every line, and closes with 0; the log holds whole lines
// only; trouble is told once in a box the window owns, and on stderr with the log's full path and
// the reason; what the log lost is counted on stderr at the end.
TEST_P(LogAttacked, TheProgramRunsOnAndTellsItsTroubleOnce) {
    const LogAttack &c = GetParam();
    std::filesystem::create_directory(dir.Path() / "run");
    log = dir.File("run/Log.txt");
    const std::string shell = c.prepare(*this);
    if (shell.empty()) GTEST_SKIP() << "needs root, to mount a file system or to run as another user";
    Start(shell);
    int boxes = 0;
    if (c.told && std::string(c.told).rfind("Cannot open", 0) == 0) {
        // Told as soon as the window is shown; until the box is answered the window takes no click.
        ASSERT_TRUE(Eventually([&] { return !x.OwnedWindows(window).empty(); })) << "no box";
        ASSERT_NO_FATAL_FAILURE(AnswerBoxesUntilTheWorkersHaveEnded(boxes));
    }
    ClickSmart();
    ASSERT_NO_FATAL_FAILURE(WaitForWorkersToStart());
    ASSERT_NO_FATAL_FAILURE(AnswerBoxesUntilTheWorkersHaveEnded(boxes));
    if (c.then) c.then(*this);
    EXPECT_EQ(boxes, c.told ? 1 : 0);

    EXPECT_EQ(Close(), std::optional<int>(0));
    if (!c.stderrRead) return c.check(*this);
    // The log's own lines of stderr: a sanitizer's summary may follow them.
    std::vector<std::string> told;
    std::istringstream err(ReadFile(dir.File("stderr.txt")));
    for (std::string line; std::getline(err, line);)
        if (line.rfind("Cannot ", 0) == 0 || line.find(" could not be written to ") != std::string::npos) told.push_back(line);
    if (c.told) {
        char trouble[4096];
        std::snprintf(trouble, sizeof trouble, c.told, (dir.Path() / "run/Log.txt").c_str());
        ASSERT_EQ(told.size(), 2u) << "told more than once, or nothing lost: " << ::testing::PrintToString(told);
        EXPECT_EQ(told[0], trouble);
        EXPECT_NE(told[1].find(" could not be written to "), std::string::npos) << told[1];
    } else {
        EXPECT_EQ(told, std::vector<std::string>{});
    }
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Log, LogAttacked, ::testing::ValuesIn(LogAttacks), [](const auto &c) { return std::string(c.param.name); });
