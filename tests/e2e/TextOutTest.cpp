#include "support/ChildProcess.h"
#include "support/ScratchDir.h"
#include "support/WorkerLines.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Where the form resource puts the buttons: the middle of Button1 and of Button2.
constexpr int ButtonY = 504 + 57 / 2;
constexpr int CrazyX = 16 + 153 / 2;
constexpr int SmartX = 232 + 153 / 2;
// Inside the text box, below its first line.
constexpr int MemoX = 16 + 369 / 2;
constexpr int MemoY = 32 + 457 / 2;

// How long a wait for the program gives it before the case fails: many times what the slowest
// step takes on a busy machine, and short enough that a failing case says so within seconds.
constexpr auto Patience = 20s;

// Waits until `ready` holds; returns whether it did. It gives up after Patience, counted from the
// last change of `progress` when there is one: a long run may take longer than that in all.
bool Eventually(const std::function<bool()> &ready, const std::function<std::size_t()> &progress = {}) {
    auto deadline = std::chrono::steady_clock::now() + Patience;
    std::size_t last = progress ? progress() : 0;
    while (!ready()) {
        if (progress && progress() != last) {
            last = progress();
            deadline = std::chrono::steady_clock::now() + Patience;
        }
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The real program under a real X server, driven from outside as a user would.
class TextOut : public ::testing::Test {
public:
    // `shell`: how a shell starts the program, given as $1 ("exec \"$1\" 2>&-" closes its stderr).
    // Does not wait for the window.
    void Launch(const std::string &shell = "", const std::string &display = "") {
        std::vector<std::string> argv{TEXTOUT_PATH};
        if (!shell.empty()) argv = {"/bin/sh", "-c", shell, "sh", TEXTOUT_PATH};
        program = std::make_unique<ChildProcess>(argv, dir.Path().string(),
                                                 std::vector<std::string>{"DISPLAY=" + (display.empty() ? x.Display() : display)});
    }

    void Start(const std::string &shell = "") {
        Launch(shell);
        window = x.FindWindow("Form1");
        ASSERT_FALSE(window.empty()) << "no window named Form1 appeared";
        for (const auto &[id, pauses] : program->OwnThreadPauses()) idle.insert(id);
        idleThreads = static_cast<int>(idle.size());
    }

    void ClickSmart() { x.Click(window, SmartX, ButtonY); }
    void ClickCrazy() { x.Click(window, CrazyX, ButtonY); }

    // Waits until the workers of a click are running.
    void WaitForWorkersToStart() {
        ASSERT_TRUE(Eventually([&] { return program->OwnThreadCount() >= idleThreads + 10; })) << "no workers started";
    }

    // Waits until the workers of the clicks so far are well into their run: each has paused
    // `pauses` times, as it does at least once a line.
    void WaitForWorkersToBeInto(long pauses) {
        ASSERT_NO_FATAL_FAILURE(WaitForWorkersToStart());
        ASSERT_TRUE(Eventually([&] {
            int workers = 0;
            for (const auto &[id, count] : program->OwnThreadPauses()) {
                if (idle.count(id)) continue;
                if (count < pauses) return false;
                ++workers;
            }
            return workers >= 10;
        })) << "the workers never got " << pauses << " lines into their run";
    }

    // Waits until the workers of the clicks so far have come and gone.
    void WaitForWorkersToEnd() {
        WaitForWorkersToStart();
        ASSERT_TRUE(Eventually([&] { return program->OwnThreadCount() <= idleThreads; })) << "the workers never ended";
    }

    // Waits until the log, read while the program runs, holds `count` lines.
    void WaitForLogLines(std::size_t count) {
        std::vector<std::string> lines;
        EXPECT_TRUE(Eventually(
            [&] {
                lines.clear();
                SplitCrLfLines(ReadFile(log), lines);
                return lines.size() >= count;
            },
            [&] { return lines.size(); }))
            << "the log holds " << lines.size() << " lines, not " << count;
    }

    // Waits until the log holds every line of each worker that started, when clicks may have been
    // refused; returns how many lines that is, and in `started` how many of each number started.
    // A line that is wrong ends the wait at once, and is what the case first says.
    std::size_t WaitForTheStartedWorkersLines(std::array<int, 10> &started) {
        std::size_t lines = 0;
        std::string wrongInTheLog;
        const bool all = Eventually([&] {
            std::vector<std::string> inLog;
            SplitCrLfLines(ReadFile(log), inLog);  // up to a batch being written
            started = StartedWorkers(inLog);
            lines = inLog.size();
            wrongInTheLog = CheckWorkerLines(inLog, started, {.complete = false});
            return !wrongInTheLog.empty() ||
                   lines == 1001u * static_cast<std::size_t>(std::accumulate(started.begin(), started.end(), 0));
        });
        EXPECT_EQ(wrongInTheLog, "");
        if (wrongInTheLog.empty()) {
            EXPECT_TRUE(all) << "the lines of the workers started are not all in the log";
        }
        return lines;
    }

    // How the program is asked to end: as a window manager's close button does, by another client
    // destroying the window, or with a signal as a session's end, Ctrl+C or a closed terminal do.
    enum class Ending { Window, Destroyed, Sigterm, Sigint, Sighup };

    // Asks the program to end; returns the exit code, or nothing when the program hangs or dies.
    // How long the exit took is reported, not judged: that is a benchmark.
    std::optional<int> Close(Ending ending = Ending::Window) {
        const auto closed = std::chrono::steady_clock::now();
        switch (ending) {
        case Ending::Window: x.SendClose(window); break;
        case Ending::Destroyed: x.Destroy(window); break;
        case Ending::Sigterm: kill(program->Pid(), SIGTERM); break;
        case Ending::Sigint: kill(program->Pid(), SIGINT); break;
        case Ending::Sighup: kill(program->Pid(), SIGHUP); break;
        }
        const std::optional<int> code = program->WaitForExit(Patience);
        RecordProperty("close_to_exit_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                 std::chrono::steady_clock::now() - closed)
                                                                 .count()));
        return code;
    }

    // Answers each box the window shows with Return, as its user would, until none is up and the
    // workers of the clicks so far have ended; counts the boxes in `shown`.
    void AnswerBoxesUntilTheWorkersHaveEnded(int &shown) {
        const auto deadline = std::chrono::steady_clock::now() + Patience;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<std::string> boxes = x.OwnedWindows(window);
            if (boxes.empty()) {
                if (program->OwnThreadCount() == idleThreads) return;
                std::this_thread::sleep_for(5ms);
                continue;
            }
            ++shown;
            x.Focus(boxes.front());
            x.Key("Return");
            ASSERT_TRUE(Eventually([&] {
                const std::vector<std::string> now = x.OwnedWindows(window);
                return std::find(now.begin(), now.end(), boxes.front()) == now.end();
            })) << "a box the window owns is still up after Return";
        }
        FAIL() << "boxes still come or workers still run";
    }

    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        EXPECT_EQ(SplitCrLfLines(ReadFile(log), lines), "");
        return lines;
    }

    Xvfb x;
    ScratchDir dir;
    std::unique_ptr<ChildProcess> program;
    std::string window;
    int idleThreads = 0;
    std::set<pid_t> idle;  // the program's own threads before any click
    std::string log = dir.File("Log.txt");           // where the program's log is looked for
    std::optional<std::filesystem::path> mounted;  // a file system a case mounted, unmounted at the end
    std::size_t logged = 0;                         // lines a case found in the log
};

}  // namespace

TEST_F(TextOut, SmartTextOutLogsEveryLineAndTheProgramClosesWithZero) {
    Start();
    ClickSmart();
    // Each batch is on disk whole as soon as it is delivered, while the program still runs.
    WaitForLogLines(10010);

    EXPECT_EQ(Close(), std::optional<int>(0));
    const std::vector<std::string> lines = LogLines();
    EXPECT_EQ(lines.size(), 10010u);
    EXPECT_EQ(CheckWorkerLines(lines, 1), "");
}

// Started without a standard descriptor, the program opens it on /dev/null: the log does not take
// it, so nothing written to stderr lands in the log.
TEST_F(TextOut, AClosedStderrIsNotTakenByTheLog) {
    Start("exec \"$1\" 2>&-");
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(program->Pid()) + "/fd/2"), "/dev/null");
    ClickSmart();
    WaitForLogLines(10010);
    EXPECT_EQ(Close(), std::optional<int>(0));
    EXPECT_EQ(CheckWorkerLines(LogLines(), 1), "");
}

namespace {

// Runs the command given as $1 with its stderr a pipe whose reader has gone.
constexpr char NobodyReadsStderr[] =
    R"(perl -e 'pipe(my $r, my $w) or die; close $r; open(STDERR, ">&", $w) or die; exec @ARGV' )";

}  // namespace

// A start that cannot get its window says why in one line and ends with 1, without a core, and
// leaves the last run's log as it was: no window system, or a process the toolkit cannot run in.
// Each under an X server that would take the window.
TEST(TextOutWithoutAWindow, SaysWhyInOneLineEndsWithOneAndLeavesTheLastLog) {
    struct Case {
        const char *before;  // a shell's words before the program's path
        const char *after;   // and after it
        const char *reason;  // in the one line; nullptr where stderr cannot be read
    };
    const Case cases[] = {
        {"DISPLAY=:9999", "", "could not connect to display"},
        {"QT_QPA_PLATFORM=no-such-platform", "", "no-such-platform"},
        {"", "-platform nosuchplugin", "nosuchplugin"},
        {"ulimit -n 8 &&", "", "too few file descriptors"},
        {"ulimit -n 12 &&", "", "too few file descriptors"},
        {"QT_SCALE_FACTOR=0", "", "QT_SCALE_FACTOR is 0,"},
        {"QT_SCALE_FACTOR=nan", "", "QT_SCALE_FACTOR is nan,"},
        {"QT_SCALE_FACTOR=inf", "", "QT_SCALE_FACTOR is inf,"},
        {"QT_SCALE_FACTOR=-1", "", "QT_SCALE_FACTOR is -1,"},
        {"DISPLAY=:9999", "", nullptr},  // with stderr a pipe nobody reads
    };
    Xvfb x;
    for (const Case &c : cases) {
        const std::string name = std::string(c.before) + " textout " + c.after;
        ScratchDir dir;
        const std::string lastRun = "[#0] The Thread has number 0\r\n";
        { std::ofstream(dir.File("Log.txt"), std::ios::binary) << lastRun; }
        const std::string program = std::string(c.reason ? "" : NobodyReadsStderr) + "'" + TEXTOUT_PATH + "' " + c.after;
        // A start that hangs instead is cut off: its exit code then tells so.
        const std::string told = Capture("cd '" + dir.Path().string() + "' && export " + x.DisplayVariable() +
                                         " && timeout -s KILL 60 sh -c '" + c.before + " exec \"$@\"' sh " + program +
                                         " 2>&1 >/dev/null; echo \"exit $?\"");
        EXPECT_EQ(told.substr(told.find("exit ")), "exit 1\n") << name << ": " << told;
        if (c.reason) {
            EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 2) << name << ": " << told;
            EXPECT_NE(told.find("cannot start the window system"), std::string::npos) << name << ": " << told;
            EXPECT_NE(told.find(c.reason), std::string::npos) << name << ": " << told;
        }
        EXPECT_EQ(ReadFile(dir.File("Log.txt")), lastRun) << name;
    }
}

// --help and --version are answered, and a mistake told, before the toolkit or the log is touched:
// without a display, in a folder whose Log.txt is the user's own.
TEST(TextOutCommandLine, AnswersBeforeTouchingTheWindowSystemOrTheLog) {
    struct Case {
        const char *arguments;
        int exitCode;
        const char *stdoutStart;  // what standard output starts with
        const char *stderrText;   // all of standard error
    };
    const Case cases[] = {
        {"--help", 0,
         "Usage: textout [OPTION]...\n"
         "Shows two ways of getting text from many worker threads into one text box.\n"
         "Creates Log.txt, or empties it, in the folder it is started in.\n\n",
         ""},
        {"-h", 0, "Usage: textout [OPTION]...\n", ""},
        {"--version", 0, "textout 1.0.0\n", ""},
        {"--no-such", 2, "", "textout: unknown option '--no-such' (textout --help lists the options)\n"},
        {"notes.txt", 2, "", "textout: unexpected argument 'notes.txt' (textout --help lists the options)\n"},
    };
    for (const Case &c : cases) {
        ScratchDir dir;
        const std::string notes = "the user's own notes\n";
        { std::ofstream(dir.File("Log.txt")) << notes; }
        const std::string run = "cd '" + dir.Path().string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" + TEXTOUT_PATH +
                                "' " + c.arguments;
        const std::string out = Capture(run + " 2>/dev/null; echo \"exit $?\"");
        const std::string err = Capture(run + " 2>&1 >/dev/null");
        EXPECT_EQ(out.substr(0, std::string(c.stdoutStart).size()), c.stdoutStart) << c.arguments << ": " << out;
        EXPECT_NE(out.find("exit " + std::to_string(c.exitCode) + "\n"), std::string::npos) << c.arguments << ": " << out;
        EXPECT_EQ(err, c.stderrText) << c.arguments;
        EXPECT_EQ(ReadFile(dir.File("Log.txt")), notes) << c.arguments;
    }
}

// The last run's log is emptied once the window is there, before any click.
TEST_F(TextOut, AStartThatGetsItsWindowEmptiesTheLastLog) {
    { std::ofstream(log, std::ios::binary) << "[#0] The Thread has number 0\r\n"; }
    Start();
    EXPECT_EQ(ReadFile(log), "");
    EXPECT_EQ(Close(), std::optional<int>(0));
    EXPECT_EQ(ReadFile(log), "");
}

// A session manager or a session bus that takes the connection and never answers (a socket that
// listens and accepts nothing): it is told in one line, and the window comes without it.
TEST_F(TextOut, ASilentSessionServiceIsToldAndTheWindowComesWithoutIt) {
    struct Case {
        const char *variable;  // set to the silent socket's address, given as $2
        const char *told;
    };
    const Case cases[] = {
        {"SESSION_MANAGER=local/$(uname -n):$2", "the session manager at "},
        {"DBUS_SESSION_BUS_ADDRESS=unix:path=$2", "the session bus at "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variable);
        const std::string path = dir.File("silent");
        std::filesystem::remove(path);
        const int silent = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        ASSERT_EQ(bind(silent, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        ASSERT_EQ(listen(silent, 8), 0);
        std::vector<std::string> argv{"/bin/sh", "-c", std::string(c.variable) + " exec \"$1\" 2>stderr", "sh", TEXTOUT_PATH, path};
        program = std::make_unique<ChildProcess>(argv, dir.Path().string(), std::vector<std::string>{x.DisplayVariable()});
        window = x.FindWindow("Form1");
        EXPECT_FALSE(window.empty()) << "no window named Form1 appeared";
        EXPECT_EQ(Close(Ending::Sigterm), std::optional<int>(0));
        close(silent);
        // The program's own lines: a sanitizer's summary may follow them.
        const std::string told = ReadFile(dir.File("stderr"));
        std::istringstream lines(told);
        int own = 0;
        for (std::string line; std::getline(lines, line);) own += line.rfind("textout: ", 0) == 0;
        EXPECT_EQ(own, 1) << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_NE(told.find(" does not answer "), std::string::npos) << told;
    }
}

// The toolkit's own options still reach it: here the display it is to use, without $DISPLAY.
TEST_F(TextOut, TheToolkitsOptionsReachIt) {
    Start("unset DISPLAY; exec \"$1\" -display " + x.Display() + " --style fusion");
    EXPECT_EQ(Close(), std::optional<int>(0));
}

TEST_F(TextOut, TheWindowCarriesTheProgramsIconInItsDrawnSizes) {
    Start();
    const std::vector<std::pair<int, int>> sizes = x.IconSizes(window);
    for (const int size : {16, 24, 32, 48, 256})
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), std::pair(size, size)), sizes.end()) << size << " pixels";
    EXPECT_EQ(Close(), std::optional<int>(0));
}

TEST_F(TextOut, UnderAWindowManagerTheWholeWindowHasTheFormsSize) {
    x.StartWindowManager((dir.Path() / "window-manager").string());
    Start();
    // The manager frames the window after it has appeared; the client area is fitted after that.
    const std::optional<std::pair<int, int>> formSize = std::pair(436, 675);
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    std::optional<std::pair<int, int>> framed;
    while ((framed = x.FramedSize(window)) != formSize && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(framed, formSize);
    EXPECT_EQ(Close(), std::optional<int>(0));
}

// The form is kept on the screen: where its resource's rectangle, at the toolkit's scale, does not
// fit, it is moved, and cut where it is larger, to the screen's size; where it fits, it stays as
// the resource says (213, 114, 436 x 675). No window manager: the window is where the program puts it.
TEST(TextOutOnAScreen, IsKeptOnIt) {
    struct Case {
        const char *screen;
        const char *scale;               // QT_SCALE_FACTOR
        std::array<int, 4> onTheScreen;  // left, top, width, height, in the screen's pixels
    };
    const Case cases[] = {
        {"1280x1024x24", "1", {213, 114, 436, 675}},
        {"1366x768x24", "1", {213, 93, 436, 675}},     // 21 pixels too low: moved up
        {"1280x1024x24", "2", {408, 0, 872, 1024}},    // 640 x 512 at twice the scale: moved and cut
        {"800x600x24", "1", {213, 0, 436, 600}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " at " + c.scale);
        Xvfb x(c.screen);
        ScratchDir dir;
        ChildProcess program({TEXTOUT_PATH}, dir.Path().string(),
                             {x.DisplayVariable(), std::string("QT_SCALE_FACTOR=") + c.scale});
        const std::string window = x.FindWindow("Form1");
        ASSERT_FALSE(window.empty()) << "no window named Form1 appeared";
        EXPECT_EQ(x.Geometry(window), c.onTheScreen);
        x.SendClose(window);
        EXPECT_EQ(program.WaitForExit(Patience), std::optional<int>(0));
    }
}

namespace {

struct AddressSpace {
    const char *name;
    long kilobytes;
    bool roomForEveryLine;
};

void PrintTo(const AddressSpace &c, std::ostream *out) { *out << c.name; }

}  // namespace

class UnderALimit : public TextOut, public ::testing::WithParamInterface<AddressSpace> {};

// Ten clicks of each button, 200 workers at once, under a limit on address space. Threads cost
// little of it, so a roomy limit holds every line. Under a tight one the text box shows what it has
// room for and tells of the rest once, in a box that takes the clicks still to come, and stderr
// counts them. Either way every worker that started logs all its lines, a click afterwards all of
// its own, and the program closes with 0.
TEST_P(UnderALimit, TenClicksOfEachLogEveryLineAndTheProgramClosesWithZero) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any such limit";
#endif
    const AddressSpace &c = GetParam();
    Start("ulimit -v " + std::to_string(c.kilobytes) + " && exec \"$1\" 2>stderr.txt");
    for (int i = 0; i < 10; ++i) {
        ClickSmart();
        ClickCrazy();
    }
    int boxes = 0;
    ASSERT_NO_FATAL_FAILURE(AnswerBoxesUntilTheWorkersHaveEnded(boxes));
    EXPECT_EQ(boxes, c.roomForEveryLine ? 0 : 1);
    std::array<int, 10> started{};
    const std::size_t before = WaitForTheStartedWorkersLines(started);
    if (c.roomForEveryLine) {
        EXPECT_EQ(before, 10u * 10010);
    }
    ClickSmart();
    WaitForLogLines(before + 10010);

    EXPECT_EQ(Close(), std::optional<int>(0));
    for (int &workers : started) ++workers;
    EXPECT_EQ(CheckWorkerLines(LogLines(), started), "");
    const bool counted = ReadFile(dir.File("stderr.txt")).find(" lines could not be shown in the text box: memory ran out\n") != std::string::npos;
    EXPECT_EQ(counted, !c.roomForEveryLine);
}

INSTANTIATE_TEST_SUITE_P(AddressSpace, UnderALimit,
                         ::testing::Values(AddressSpace{"Roomy3GB", 3000000, true}, AddressSpace{"Tight150MB", 150000, false}),
                         [](const auto &c) { return std::string(c.param.name); });

// Out of threads, a click shows a box the window owns and stops there; the workers started before
// go on, and the window answers on. A limit on threads holds for a user, and never for
// root: the program runs as a user of its own, with room for 25 workers beyond its idle threads,
// which six quick clicks overrun.
namespace {

// What runs a command as a user that no other process runs as, whichever test process picks it,
// so that a limit on the user's threads counts the program's threads alone; with a copy of the
// program in the scratch folder, which the user owns (the build folder may be closed to others).
// Empty where that cannot be done here (setpriv and prlimit).
std::string AsUserOfItsOwn(const ScratchDir &dir) {
    const auto user = static_cast<uid_t>(2'000'000'000 + getpid());
    const std::string asUser = "setpriv --reuid=" + std::to_string(user) + " --regid=" + std::to_string(user) +
                               " --clear-groups ";
    std::filesystem::copy_file(TEXTOUT_PATH, dir.Path() / "textout");
    if (chown(dir.Path().c_str(), user, static_cast<gid_t>(user)) != 0) return "";
    if (Capture("cd '" + dir.Path().string() + "' && " + asUser + "test -x textout && command -v prlimit && echo yes")
            .find("yes\n") == std::string::npos)
        return "";
    return asUser;
}

}  // namespace

TEST_F(TextOut, ClicksBeyondALimitOnThreadsShowABoxAndTheWindowAnswersOn) {
    const std::string asUser = AsUserOfItsOwn(dir);
    if (asUser.empty()) GTEST_SKIP() << "the program cannot run as a user of its own here with a limit set";
    Start("exec " + asUser + "./textout");
    // Set by the same user, as anyone may lower a limit of their own: root may lack the privilege
    // (CAP_SYS_RESOURCE) to set another user's.
    ASSERT_EQ(Capture(asUser + "prlimit --pid " + std::to_string(program->Pid()) +
                      " --nproc=" + std::to_string(program->ThreadCount() + 25) + " && echo set"),
              "set\n");

    for (int i = 0; i < 6; ++i) ClickSmart();
    ASSERT_NO_FATAL_FAILURE(WaitForWorkersToStart());
    int boxes = 0;
    ASSERT_NO_FATAL_FAILURE(AnswerBoxesUntilTheWorkersHaveEnded(boxes));
    EXPECT_GE(boxes, 1) << "no click ran out of threads";

    // Once every started worker's lines are in, a click runs its ten workers in full.
    std::array<int, 10> startedBefore{};
    const std::size_t before = WaitForTheStartedWorkersLines(startedBefore);
    ClickSmart();
    WaitForLogLines(before + 10010);

    EXPECT_EQ(Close(), std::optional<int>(0));
    const std::vector<std::string> lines = LogLines();
    const std::array<int, 10> started = StartedWorkers(lines);
    // Every worker that started wrote all its counts, in order.
    EXPECT_EQ(CheckWorkerLines(lines, started), "");
    std::array<int, 10> startedWithTheLastClick = startedBefore;
    for (int &workers : startedWithTheLastClick) ++workers;
    EXPECT_EQ(started, startedWithTheLastClick) << "the last click did not start each of its ten workers";
    // Each click starts its workers by number and stops at the first that cannot be made.
    EXPECT_TRUE(std::is_sorted(started.rbegin(), started.rend())) << ::testing::PrintToString(started);
}

namespace {

// A close signal at a moment of the start that the program's window cannot yet answer.
struct StartAttack {
    const char *name;
    std::function<void(TextOut &)> attack;
};

// Started with `signal` blocked and already pending, as a parent may leave it through exec: taken
// at the process's first instruction.
std::function<void(TextOut &)> PendingAtExec(const char *signal) {
    return [signal](TextOut &t) {
        t.Launch(std::string("exec perl -MPOSIX -e 'sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIG") + signal +
                 ")); kill \"" + signal + "\", $$; exec @ARGV' \"$1\" 2>stderr");
    };
}

// An X server that takes the connection and never answers: the program waits inside the toolkit's
// start, before any of its own handling of the window system.
void SignalWhileTheToolkitConnects(TextOut &t) {
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int number = 100;
    for (; number < 1000; ++number) {
        address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
        if (bind(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) break;
    }
    ASSERT_EQ(listen(server, 1), 0) << "no free port for an X server";
    t.Launch("exec \"$1\" 2>stderr", "127.0.0.1:" + std::to_string(number));
    const int connection = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(connection, 0);
    kill(t.program->Pid(), SIGTERM);
    t.program->WaitForExit(Patience);  // with the connection still open: closed, it would end the start
    close(connection);
    close(server);
}

const StartAttack StartAttacks[] = {
    {"SigtermPendingAtExec", PendingAtExec("TERM")},
    {"SigintPendingAtExec", PendingAtExec("INT")},
    {"SighupPendingAtExec", PendingAtExec("HUP")},
    {"SigtermWhileTheToolkitConnects", SignalWhileTheToolkitConnects},
};

void PrintTo(const StartAttack &c, std::ostream *out) { *out << c.name; }

}  // namespace

class AtStart : public TextOut, public ::testing::WithParamInterface<StartAttack> {};

// A close signal at any moment of the start, before the program's objects are made too, ends it
// with 0 and nothing said; the log, where one was made, is whole (empty: no click came).
TEST_P(AtStart, ACloseSignalEndsTheProgramWithZero) {
    ASSERT_NO_FATAL_FAILURE(GetParam().attack(*this));
    EXPECT_EQ(program->WaitForExit(Patience), std::optional<int>(0));
    EXPECT_EQ(ReadFile(dir.File("stderr")), "");
    if (std::filesystem::exists(dir.File("Log.txt"))) {
        EXPECT_EQ(ReadFile(dir.File("Log.txt")), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, AtStart, ::testing::ValuesIn(StartAttacks), [](const auto &c) { return std::string(c.param.name); });

class ThreadLimitAtStart : public TextOut, public ::testing::WithParamInterface<int> {};

// A limit on the user's threads that leaves the toolkit too few ends the start at once with 1 and
// one line that says so; one that leaves it enough gives a window that a SIGTERM closes with 0.
// Never a process without a window that waits for a thread for ever.
TEST_P(ThreadLimitAtStart, EndsWithOneLineOrGivesAWindowThatCloses) {
    const std::string asUser = AsUserOfItsOwn(dir);
    if (asUser.empty()) GTEST_SKIP() << "the program cannot run as a user of its own here with a limit set";
    // Under AddressSanitizer its leak check at exit makes a thread of its own, which the limit denies.
    Launch("ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" exec " + asUser + "prlimit --nproc=" + std::to_string(GetParam()) +
           " ./textout 2>stderr");
    ASSERT_TRUE(Eventually([&] { return !program->Running() || !(window = x.FindWindow("Form1", 1)).empty(); }));
    if (!window.empty()) {
        EXPECT_EQ(Close(Ending::Sigterm), std::optional<int>(0));
        return;
    }
    EXPECT_EQ(program->WaitForExit(0ms), std::optional<int>(1));
    const std::string told = ReadFile(dir.File("stderr"));
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("thread"), std::string::npos) << told;
}

// From none beyond the window's thread to one short of what this machine's toolkit takes.
INSTANTIATE_TEST_SUITE_P(Limits, ThreadLimitAtStart, ::testing::Range(1, 8),
                         [](const auto &c) { return "Threads" + std::to_string(c.param); });

namespace {

// How the X connection is lost.
struct Loss {
    const char *name;
    bool serverKilled;  // else another client cuts it
    bool stderrRead;    // else stderr is a pipe whose reader has gone
};

void PrintTo(const Loss &c, std::ostream *out) { *out << c.name; }

}  // namespace

// The X connection lost mid-run, the server gone or the connection cut by another client: the
// program says so in one line and ends with 1, and the log holds only whole lines, each worker's
// in order; with stderr a pipe nobody reads, the line is lost and the rest holds.
class ConnectionLost : public TextOut, public ::testing::WithParamInterface<Loss> {};

TEST_P(ConnectionLost, EndsWithOneAndTheLogWhole) {
    const Loss &c = GetParam();
    Start(c.stderrRead ? "exec \"$1\" 2>stderr" : std::string("exec ") + NobodyReadsStderr + "\"$1\"");
    ClickSmart();
    WaitForWorkersToStart();
    if (c.serverKilled) x.Kill();
    else x.KillClient(window);
    EXPECT_EQ(program->WaitForExit(Patience), std::optional<int>(1));
    if (c.stderrRead) {
        const std::string told = ReadFile(dir.File("stderr"));
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    }
    EXPECT_EQ(CheckWorkerLines(LogLines(), 1, {.complete = false}), "");
}

INSTANTIATE_TEST_SUITE_P(X, ConnectionLost,
                         ::testing::Values(Loss{"ServerKilled", true, true}, Loss{"ClientKilled", false, true},
                                           Loss{"ClientKilledStderrAPipeNobodyReads", false, false}),
                         [](const auto &c) { return std::string(c.param.name); });

// The text box read back as its user would: all of it selected and copied with the keyboard.
TEST_F(TextOut, CrazyTextOutFillsTheTextBoxWithEveryWorkersLinesInOrder) {
    Start();
    ClickCrazy();
    WaitForWorkersToEnd();
    x.Click(window, MemoX, MemoY);  // the focus, which the click gave the button, back in the box
    // The box puts additions in once a frame: copy until the last of them is in.
    std::vector<std::string> lines;
    Eventually([&] {
        x.Key("ctrl+a ctrl+c");
        lines.clear();
        std::istringstream text(x.Clipboard());
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines.size() >= 1 + 10010;
    });

    ASSERT_EQ(lines.size(), 1u + 10010u);
    EXPECT_EQ(lines.front(), "Memo1");
    EXPECT_EQ(CheckWorkerLines(lines, 1, {.skip = 1}), "");
    EXPECT_EQ(Close(), std::optional<int>(0));
}

namespace {

// What stands at "Log.txt" when the program starts, and what is to come of it. Each is run in a
// folder "run" of the scratch folder, with the program's stderr kept beside it.
struct LogAttack {
    const char *name;
    // Makes what stands there; returns how the program is started, as Start takes it, or "" to skip.
    std::function<std::string(TextOut &)> prepare;
    // What the user is told, once, in a box the window owns and on stderr: "Cannot open" (as soon
    // as the window is shown) or "Cannot write to" the log, and why; nullptr when all goes well.
    const char *told;
    // After the first click's workers have ended: what else the case does, and checks at the end.
    std::function<void(TextOut &)> then, check;
    // Whether stderr.txt takes stderr; else it is a pipe nobody reads, and what is told there is lost.
    bool stderrRead = true;
};

constexpr char InRun[] = "cd run && exec \"$1\" 2>../stderr.txt";

// A user other than root, whom a folder's permissions bind; one that no other process runs as.
std::string AsAnotherUser() {
    const std::string user = std::to_string(2'000'000'000 + getpid());
    return "setpriv --reuid=" + user + " --regid=" + user + " --clear-groups ";
}

// The run folder as a file system of its own of 1 MB, which a filler fills up to its last 16 KB.
std::string OnAFullDisk(TextOut &t) {
    const std::filesystem::path run = t.dir.Path() / "run";
    if (Capture("mount -t tmpfs -o size=1m textout-test '" + run.string() + "' 2>/dev/null && echo yes") != "yes\n") return "";
    t.mounted = run;
    Capture("cd '" + run.string() + "' && (dd if=/dev/zero of=filler bs=4k 2>/dev/null; truncate -s -16k filler)");
    return InRun;
}

const LogAttack LogAttacks[] = {
    {"AFolder", [](TextOut &t) { std::filesystem::create_directory(t.dir.Path() / "run/Log.txt"); return InRun; },
     "Cannot open %s: Is a directory", nullptr,
     [](TextOut &t) { EXPECT_TRUE(std::filesystem::is_directory(t.dir.Path() / "run/Log.txt")); }},
    {"AReadOnlyFolder",
     [](TextOut &t) {
         std::filesystem::copy_file(TEXTOUT_PATH, t.dir.Path() / "textout");
         std::filesystem::permissions(t.dir.Path() / "run", std::filesystem::perms(0555));
         if (Capture(AsAnotherUser() + "true && echo yes") != "yes\n") return std::string();
         return "cd run && exec " + AsAnotherUser() + "../textout 2>../stderr.txt";
     },
     "Cannot open %s: Permission denied", nullptr,
     [](TextOut &t) { EXPECT_FALSE(std::filesystem::exists(t.dir.Path() / "run/Log.txt")); }},
    // Told on a stderr nobody reads, at the start and at the exit: the writes fail, the program goes on.
    {"AFolderAndStderrAPipeNobodyReads",
     [](TextOut &t) {
         std::filesystem::create_directory(t.dir.Path() / "run/Log.txt");
         return std::string("cd run && exec ") + NobodyReadsStderr + "\"$1\"";
     },
     "Cannot open %s: Is a directory", nullptr,
     [](TextOut &t) { EXPECT_TRUE(std::filesystem::is_directory(t.dir.Path() / "run/Log.txt")); }, false},
    // Opening it would wait for a reader for good: it is not opened at all.
    {"AFifo",
     [](TextOut &t) {
         EXPECT_EQ(mkfifo((t.dir.Path() / "run/Log.txt").c_str(), 0666), 0);
         return InRun;
     },
     "Cannot open %s: Not a regular file but a FIFO", nullptr,
     [](TextOut &t) { EXPECT_TRUE(std::filesystem::is_fifo(t.dir.Path() / "run/Log.txt")); }},
    // Followed, as an editor does: the file it names is emptied and takes the log.
    {"ALinkToAFileElsewhere",
     [](TextOut &t) {
         std::ofstream(t.dir.File("elsewhere.txt")) << "an earlier text\r\n";
         std::filesystem::create_symlink("../elsewhere.txt", t.dir.Path() / "run/Log.txt");
         return InRun;
     },
     nullptr, [](TextOut &t) { t.WaitForLogLines(10010); },
     [](TextOut &t) {
         EXPECT_TRUE(std::filesystem::is_symlink(t.dir.Path() / "run/Log.txt"));
         std::vector<std::string> lines;
         EXPECT_EQ(SplitCrLfLines(ReadFile(t.dir.File("elsewhere.txt")), lines), "");
         EXPECT_EQ(CheckWorkerLines(lines, 1), "");
     }},
    // The disk fills up during the first click: the log keeps whole batches. With space again, a
    // second click's lines all arrive, from a line of their own.
    {"AFullDiskThenSpace", OnAFullDisk, "Cannot write to %s: No space left on device",
     [](TextOut &t) {
         // Once the text box shows every line of the click, each of its batches has been written or lost.
         t.x.Click(t.window, MemoX, MemoY);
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
     [](TextOut &t) {
         const std::vector<std::string> lines = t.LogLines();
         EXPECT_LT(t.logged, 10010u) << "the disk never filled up";
         ASSERT_EQ(lines.size(), t.logged + 10010);
         EXPECT_EQ(CheckWorkerLineForms({lines.begin(), lines.begin() + static_cast<long>(t.logged)}), "");
         EXPECT_EQ(CheckWorkerLines(lines, 1, {.skip = t.logged}), "");
         const std::string lost = "\n" + std::to_string(10010 - t.logged) + " lines (";
         EXPECT_NE(ReadFile(t.dir.File("stderr.txt")).find(lost), std::string::npos) << "not counted: " << lost;
     }},
};

void PrintTo(const LogAttack &c, std::ostream *out) { *out << c.name; }

}  // namespace

class LogAttacked : public TextOut, public ::testing::WithParamInterface<LogAttack> {
public:
    ~LogAttacked() override {
        program.reset();
        if (mounted) umount2(mounted->c_str(), MNT_DETACH);
    }
};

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

namespace {

// A moment to close the window at, and how many "Smart Text Out" clicks came before it.
struct Moment {
    const char *name;
    std::function<void(TextOut &)> before;
    int smartClicks;
};

// A moment and a way to close, by their places in CloseAt::Moments() and in Ways.
struct CloseCase {
    std::size_t moment, way;
};

}  // namespace

struct Way {
    const char *name;
    TextOut::Ending ending;
};
const Way Ways[] = {{"Window", TextOut::Ending::Window},
                    {"Destroyed", TextOut::Ending::Destroyed},
                    {"SIGTERM", TextOut::Ending::Sigterm},
                    {"SIGINT", TextOut::Ending::Sigint},
                    {"SIGHUP", TextOut::Ending::Sighup}};

class CloseAt : public TextOut, public ::testing::WithParamInterface<CloseCase> {
public:
    static const std::vector<Moment> &Moments();
};

namespace {

std::string NameOf(const CloseCase &c) { return std::string(CloseAt::Moments()[c.moment].name) + "_" + Ways[c.way].name; }

void PrintTo(const CloseCase &c, std::ostream *out) { *out << NameOf(c); }

// Every moment, every way.
std::vector<CloseCase> CloseCases() {
    std::vector<CloseCase> cases;
    for (std::size_t moment = 0; moment < CloseAt::Moments().size(); ++moment)
        for (std::size_t way = 0; way < std::size(Ways); ++way) cases.push_back({moment, way});
    return cases;
}

}  // namespace

const std::vector<Moment> &CloseAt::Moments() {
    static const std::vector<Moment> moments = {
        {"BeforeAnyClick", [](TextOut &) {}, 0},
        {"MidSmartRun", [](TextOut &t) { t.ClickSmart(); t.WaitForWorkersToBeInto(300); }, 1},
        {"MidCrazyRun", [](TextOut &t) { t.ClickCrazy(); t.WaitForWorkersToBeInto(300); }, 0},
        {"MidBothRuns", [](TextOut &t) { t.ClickCrazy(); t.ClickSmart(); t.WaitForWorkersToBeInto(150); }, 1},
        {"RightAfterABurstOfClicks",
         [](TextOut &t) {
             for (int i = 0; i < 5; ++i) {
                 t.ClickSmart();
                 t.ClickCrazy();
             }
         },
         5},
    };
    return moments;
}

TEST_P(CloseAt, TheProgramExitsWithZeroAndTheLogHoldsOnlyWholeLines) {
    const Moment &moment = Moments()[GetParam().moment];
    Start();
    moment.before(*this);

    EXPECT_EQ(Close(Ways[GetParam().way].ending), std::optional<int>(0));
    EXPECT_EQ(CheckWorkerLines(LogLines(), std::max(moment.smartClicks, 1), {.complete = false}), "");
}

// For many rounds of them: ctest --repeat until-fail:N -R CloseAt.
INSTANTIATE_TEST_SUITE_P(Moments, CloseAt, ::testing::ValuesIn(CloseCases()), [](const auto &c) { return NameOf(c.param); });

namespace {

enum class Pressed { None, Smart, Crazy };

// A key sequence from a fresh start, and what it is to do: press one button, or none and leave the
// text box holding `text` (the focus is then in the text box). A case that presses none gives the
// text: its copy shows when the program has handled the keys.
struct KeyCase {
    std::string name;
    std::string keys;  // xdotool's names; "away" gives the focus to the desktop, "back" to the window
    Pressed pressed = Pressed::None;
    std::string text;
};

// The table both builds' key tests read (see its head).
std::vector<KeyCase> KeyCases() {
    const auto trimmed = [](const std::string &field) {
        const std::size_t first = field.find_first_not_of(' '), last = field.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : field.substr(first, last - first + 1);
    };
    std::vector<KeyCase> cases;
    std::ifstream table(KEY_TABLE_PATH);
    for (std::string row; std::getline(table, row);) {
        if (row.empty() || row[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream columns(row);
        for (std::string field; std::getline(columns, field, '|');) fields.push_back(trimmed(field));
        if (fields.size() != 3) throw std::runtime_error("a row of the key table without three fields: " + row);
        KeyCase c{fields[0], fields[1], Pressed::None, fields[2]};
        if (c.text == "smart" || c.text == "crazy") {
            c.pressed = c.text == "smart" ? Pressed::Smart : Pressed::Crazy;
            c.text.clear();
        }
        std::string text;  // with its \n written as a line break
        for (std::size_t i = 0; i < c.text.size(); ++i) {
            const bool lineBreak = c.text.compare(i, 2, "\\n") == 0;
            text += lineBreak ? '\n' : c.text[i];
            if (lineBreak) ++i;
        }
        c.text = text;
        cases.push_back(c);
    }
    if (cases.empty()) throw std::runtime_error("no key table at " KEY_TABLE_PATH);
    return cases;
}

void PrintTo(const KeyCase &c, std::ostream *out) { *out << '"' << c.keys << '"'; }

}  // namespace

class KeySequence : public TextOut, public ::testing::WithParamInterface<KeyCase> {
public:
    // The row of buttons. Its look tells whether a button shows the focus, which it does only while
    // the window is active.
    std::string Buttons() { return x.Pixels(window, 16, 504, 232 + 153 - 16, 57); }  // Button1's left to Button2's right

    // Gives the window the focus, and takes the look of its buttons with none focused, once drawn.
    void Activate() {
        x.Focus(window);
        ASSERT_TRUE(Eventually([&] {
            unfocused = Buttons();
            return !unfocused.empty() && unfocused.find_first_not_of(unfocused.front()) != std::string::npos;  // not one colour
        })) << "the buttons were never drawn";
    }

    void Press(const std::string &key) {
        if (key == "away") {
            ASSERT_TRUE(Eventually([&] { return (focused = Buttons()) != unfocused; })) << "no button has the focus";
            x.Focus("");
            ASSERT_TRUE(Eventually([&] { return Buttons() != focused; })) << "the window still looks active";
        } else if (key == "back") {
            x.Focus(window);
            ASSERT_TRUE(Eventually([&] { return Buttons() == focused; }))
                << "active again, the window does not show the focus where it was";
        } else {
            x.Key(key);
        }
    }

    std::uintmax_t LogSize() { return std::filesystem::file_size(dir.File("Log.txt")); }

    std::string unfocused, focused;  // the looks of the buttons, active, without and with one focused
};

TEST_P(KeySequence, DoesWhatItShouldAndTheProgramClosesWithZero) {
    const KeyCase &c = GetParam();
    Start();
    ASSERT_NO_FATAL_FAILURE(Activate());
    std::istringstream keys(c.keys);
    for (std::string key; keys >> key;) ASSERT_NO_FATAL_FAILURE(Press(key));

    if (c.pressed == Pressed::Crazy) WaitForWorkersToEnd();
    if (c.pressed == Pressed::None) {
        x.Key("ctrl+a ctrl+c");
        std::string text;
        EXPECT_TRUE(Eventually([&] { return !(text = x.Clipboard()).empty(); })) << "nothing was copied";
        EXPECT_EQ(text, c.text);
    }
    if (c.pressed == Pressed::Smart) {
        EXPECT_TRUE(Eventually([&] { return LogSize() > 0; })) << "Smart Text Out was not pressed";
    } else {
        // The program has handled every key: those of the case came before the copy, or before the
        // workers of the button they pressed. A Smart Text Out run they wrongly started would now
        // show, its workers running or its first lines logged (a click starts its workers at once).
        EXPECT_EQ(LogSize(), 0u) << "Smart Text Out was pressed";
        EXPECT_TRUE(program->Running());
        EXPECT_EQ(program->OwnThreadCount(), idleThreads) << "workers run";
    }
    EXPECT_EQ(Close(), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeySequence, ::testing::ValuesIn(KeyCases()), [](const auto &c) { return c.param.name; });
