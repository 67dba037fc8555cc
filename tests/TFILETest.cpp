#include "FaultInjection.h"
#include "TAppendFile.h"
#include "TFILE.h"
#include "TNotices.h"
#include "support/ScratchDir.h"
#include "support/WorkerLines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

namespace {

class LogFile : public ::testing::Test {
protected:
    ScratchDir dir;
    std::string path = dir.File("Log.txt");
};

}  // namespace

TEST_F(LogFile, OpeningCreatesOrEmptiesTheFile) {
    { TFILE created(path.c_str(), "wt"); }
    EXPECT_TRUE(std::filesystem::exists(path));

    std::ofstream(path) << "an earlier run";
    { TFILE reopened(path.c_str(), "wt"); }
    EXPECT_EQ(ReadFile(path), "");
}

// Opened to append, the file keeps what it holds until it is emptied, and is written from its start.
TEST_F(LogFile, AnAppendedFileIsEmptiedOnlyWhenAskedTo) {
    std::ofstream(path) << "an earlier run";
    TFILE log(path.c_str(), "at");
    EXPECT_EQ(ReadFile(path), "an earlier run");
    log.Empty();
    EXPECT_EQ(ReadFile(path), "");
    log.Printf("%s", "a line\r\n");
    EXPECT_EQ(ReadFile(path), "a line\r\n");
}

TEST_F(LogFile, WritesTheFormattedBytesExactly) {
    {
        TFILE log(path.c_str(), "wt");
        EXPECT_EQ(log.Printf("plain text\r\n"), 12);
        log.Printf("%s", "a\r\nb\r\n");
        log.Printf("[#%d] %s\r\n", 3, "100%");
    }
    // No CR LF becomes CR CR LF, whatever the C library's text mode would do.
    EXPECT_EQ(ReadFile(path), "plain text\r\na\r\nb\r\n[#3] 100%\r\n");
}

TEST_F(LogFile, WritesATextLongerThanItsBufferWhole) {
    std::string big;
    for (int n = 0; big.size() < 100000; ++n) big += "[#9] The Thread has number " + std::to_string(n) + "\r\n";
    int appends = 0;
    {
        TFILE log(path.c_str(), "wt");
        FaultInjection::Arm(FaultInjection::Point::FileAppend, [&] { ++appends; }, 100);
        EXPECT_EQ(log.Printf("%s", big.c_str()), static_cast<int>(big.size()));
        FaultInjection::DisarmAll();
    }
    EXPECT_EQ(ReadFile(path), big);
    EXPECT_EQ(appends, 1) << "a text is to reach the file in one append, not in pieces";
}

// A batch longer than the local buffer, as a busy run makes, needs no memory of its own to reach
// the file; a longer text of another format that finds none is told (once, however often) and
// counted, never dropped untold.
TEST_F(LogFile, ATextLongerThanItsBufferIsWrittenOrToldWhenMemoryRunsOut) {
    std::string big;
    for (int n = 0; big.size() < 100000; ++n) big += "[#9] The Thread has number " + std::to_string(n) + "\r\n";
    const auto outOfMemory = [] { throw std::bad_alloc(); };
    testing::internal::CaptureStderr();
    {
        TFILE log(path.c_str(), "wt");
        FaultInjection::Arm(FaultInjection::Point::LogFormat, outOfMemory);
        EXPECT_EQ(log.Printf("%s", big.c_str()), static_cast<int>(big.size()));
        EXPECT_EQ(ReadFile(path), big) << "a batch given as it is was lost for want of memory";

        for (int time = 0; time < 2; ++time) {
            FaultInjection::Arm(FaultInjection::Point::LogFormat, outOfMemory);
            EXPECT_LT(log.Printf("%s%s", big.c_str(), "end\r\n"), 0);
        }
        EXPECT_EQ(ReadFile(path), big);
        EXPECT_EQ(log.Printf("%s", "next\r\n"), 6);
    }
    FaultInjection::DisarmAll();
    const std::string full = std::filesystem::absolute(path).lexically_normal().string();
    const std::string told = testing::internal::GetCapturedStderr();
    const std::string trouble = "Cannot write to " + full + ": out of memory\n";
    EXPECT_EQ(told.rfind(trouble, 0), 0u) << told;
    EXPECT_EQ(told.find(trouble, 1), std::string::npos) << "told more than once: " << told;
    const std::string lostBytes = std::to_string(2 * (big.size() + 5)) + " bytes) could not be written to " + full + "\n";
    EXPECT_NE(told.find(lostBytes), std::string::npos) << told;
    EXPECT_EQ(TNotices::TakeAll().size(), 1u);
    EXPECT_EQ(ReadFile(path), big + "next\r\n");
}

TEST_F(LogFile, EachTextIsOnDiskWholeAsSoonAsItIsWritten) {
    TFILE log(path.c_str(), "wt");
    std::string expected;
    for (int batch = 0; batch < 3; ++batch) {
        const std::string text = "[#" + std::to_string(batch) + "] The Thread has number 7\r\n";
        log.Printf("%s", text.c_str());
        expected += text;
        EXPECT_EQ(ReadFile(path), expected) << "read while the log is still open";
    }
}

TEST_F(LogFile, TwoWritersOfOneFileAppendWithoutHolesOrSplices) {
    TFILE first(path.c_str(), "wt");
    TFILE second(path.c_str(), "wt");
    std::string expected;
    for (int batch = 0; batch < 4; ++batch) {
        const std::string text = "batch " + std::to_string(batch) + "\r\n";
        (batch % 2 ? second : first).Printf("%s", text.c_str());
        expected += text;
    }
    EXPECT_EQ(ReadFile(path), expected);
}

namespace {

// The folder this test program is in, where the second writer is built beside it.
std::filesystem::path OwnFolder() {
#ifdef _WIN32
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
#else
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
#endif
}

// Runs a program and returns its exit code; -1 when it could not be started or did not exit.
int RunProgram(const std::vector<std::string> &argv) {
#ifdef _WIN32
    std::vector<std::string> quoted;
    for (const std::string &arg : argv) quoted.push_back("\"" + arg + "\"");
    std::vector<const char *> args;
    for (const std::string &arg : quoted) args.push_back(arg.c_str());
    args.push_back(nullptr);
    return static_cast<int>(_spawnv(_P_WAIT, argv[0].c_str(), args.data()));
#else
    std::vector<char *> args;
    for (const std::string &arg : argv) args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
#endif
}

// A batch of lines "<writer> <batch> <line>", as LogWriter writes them (without its padding).
std::string WritersBatch(const std::string &writer, int batch, int lines) {
    std::string text;
    for (int line = 0; line < lines; ++line) text += writer + " " + std::to_string(batch) + " " + std::to_string(line) + "\r\n";
    return text;
}

// Reads such a log back, `lines[writer]` lines to each of a writer's batches: "" when every batch
// stands in one piece and each writer's batches follow each other from 0 without a gap; else what
// is wrong, where. `batches` counts each writer's.
std::string CheckWritersBatches(const std::string &text, const std::map<std::string, int> &lines,
                                std::map<std::string, int> &batches) {
    std::vector<std::string> split;
    if (std::string error = SplitCrLfLines(text, split); !error.empty()) return error;
    std::string writer;  // of the batch under way
    int line = 0;        // the line it is at
    for (std::size_t at = 0; at < split.size(); ++at) {
        std::istringstream fields(split[at]);
        std::string name;
        int batch = -1, number = -1;
        fields >> name >> batch >> number;
        const std::string where = "line " + std::to_string(at + 1) + " of the file, \"" + split[at].substr(0, 40) + "\": ";
        if (line == 0) {
            if (!lines.contains(name) || number != 0) return where + "a batch starts in the middle";
            if (batch != batches[name]) return where + "batch " + std::to_string(batches[name]) + " of " + name + " expected";
            writer = name;
            ++batches[name];
        } else if (name != writer || batch != batches[writer] - 1 || number != line) {
            return where + "another text came into the middle of batch " + std::to_string(batches[writer] - 1) + " of " + writer;
        }
        if (++line == lines.at(writer)) line = 0;
    }
    if (line != 0) return "the file ends in the middle of a batch";
    return "";
}

}  // namespace

// Two processes writing one log at the same time, as two programs started in one folder do: each
// batch is one write at the end of the file, so a batch written while another process's batch is
// under way goes after it, whole. Within one process appends take turns; only another process
// can come into the middle of a batch that goes to the file in pieces, or find the end of the file
// before the other's write has moved it on, and overwrite.
TEST_F(LogFile, TwoProcessesWritingAtOnceLeaveEveryBatchWhole) {
    using namespace std::chrono_literals;
    // The other process's batch is large, so that its one write lasts a while; this one's is
    // more than a page.
    constexpr int OtherLines = 32768, OtherWidth = 1022, OwnLines = 400;
    const std::uintmax_t otherSize = static_cast<std::uintmax_t>(OtherLines) * (OtherWidth + 2);
    TFILE log(path.c_str(), "wt");
    // This process's append is under way while the other's write is: it found the file growing.
    bool overlapped = false;
    std::uintmax_t before = 0;
    FaultInjection::Arm(FaultInjection::Point::FileAppend, [&] { overlapped = std::filesystem::file_size(path) < before + otherSize; }, 1000);
    int rounds = 0;
    for (; rounds < 20 && !overlapped; ++rounds) {
        before = std::filesystem::file_size(path);
        std::future<int> other = std::async(std::launch::async, [&] {
            return RunProgram({(OwnFolder() / "LogWriter").string(), path, "other", std::to_string(rounds),
                               std::to_string(OtherLines), std::to_string(OtherWidth)});
        });
        const auto giveUp = std::chrono::steady_clock::now() + 60s;
        while (std::filesystem::file_size(path) == before && other.wait_for(0s) == std::future_status::timeout &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        const std::string text = WritersBatch("own", rounds, OwnLines);
        EXPECT_EQ(log.Printf("%s", text.c_str()), static_cast<int>(text.size()));
        ASSERT_EQ(other.get(), 0) << "the other writer failed";
    }
    FaultInjection::DisarmAll();
    ASSERT_TRUE(overlapped) << "the other writer's batch was never under way when this one's was written: this showed nothing";

    std::map<std::string, int> batches;
    EXPECT_EQ(CheckWritersBatches(ReadFile(path), {{"own", OwnLines}, {"other", OtherLines}}, batches), "")
        << "each batch is to be one write at the end of the file";
    EXPECT_EQ(batches["own"], rounds);
    EXPECT_EQ(batches["other"], rounds);
}

// A process that is to end at once, threads still writing, first takes a hold on appends: with a
// text under way it gets one only once that text is written, so the log ends in a whole text.
TEST_F(LogFile, AHoldOnAppendsIsTakenOnlyBetweenTwoTexts) {
    using namespace std::chrono_literals;
    TFILE log(path.c_str(), "wt");
    const std::string text = "[#1] The Thread has number 0\r\n";
    bool takenWhileUnderWay = false, taken = false;
    std::uintmax_t sizeWhenTaken = 0;
    std::thread holder;
    FaultInjection::Arm(FaultInjection::Point::FileAppend, [&] {
        std::thread([&] { takenWhileUnderWay = TAppendFile::HoldAppends(0ms).owns_lock(); }).join();
        holder = std::thread([&] {
            const TAppendFile::Hold hold = TAppendFile::HoldAppends(60s);
            taken = hold.owns_lock();
            sizeWhenTaken = std::filesystem::file_size(path);
        });
    });
    log.Printf("%s", text.c_str());
    holder.join();
    FaultInjection::DisarmAll();
    EXPECT_FALSE(takenWhileUnderWay);
    EXPECT_TRUE(taken);
    EXPECT_EQ(sizeWhenTaken, text.size());
}

// Trouble with the file is told once, on stderr and to the window's user, with the full path and
// the reason; the caller goes on, and what was lost is counted when the log closes. Only a regular
// file is taken: a device is left alone (neither opened nor emptied).
TEST_F(LogFile, AFileThatCannotBeTakenIsToldOnceWithItsPathAndTheReason) {
    struct Case {
        std::string path;
        std::string reason;
    };
    std::filesystem::create_directory(dir.File("Log.txt"));
    std::vector<Case> cases = {{(dir.Path() / "no such folder" / "Log.txt").string(), "No such file or directory"},
                               {dir.File("Log.txt"), "Is a directory"}};
    if (std::filesystem::exists("/dev/null")) cases.push_back({"/dev/null", "Not a regular file but a device"});
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        {
            TFILE log(c.path.c_str(), "wt");
            EXPECT_LT(log.Printf("%s", "dropped\r\n"), 0);
            EXPECT_LT(log.Printf("%s", "dropped\r\nagain\r\n"), 0);
        }
        const std::string told = testing::internal::GetCapturedStderr();
        const std::string trouble = "Cannot open " + c.path + ": " + c.reason;
        EXPECT_EQ(told, trouble + "\n3 lines (25 bytes) could not be written to " + c.path + "\n") << c.path;
        const std::vector<AnsiString> notices = TNotices::TakeAll();
        ASSERT_EQ(notices.size(), 1u) << c.path;
        EXPECT_EQ(notices[0].ToStdString(), trouble + ".\n\nLines are still shown, but they are not kept in this file.");
    }
}

// Threads that write to one log take turns: every text of an open file is in it, whole, and for a
// file that cannot be taken the trouble is told once and every lost line is counted at the close.
TEST_F(LogFile, WritersOnSeveralThreadsTakeTurns) {
    constexpr int Threads = 8, Texts = 200;
    const auto writeFromThreads = [](TFILE &log) {
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t)
            threads.emplace_back([&log, t] {
                for (int i = 0; i < Texts; ++i) log.Printf("[#%d] text %d\r\n", t, i);
            });
        for (std::thread &thread : threads) thread.join();
    };
    {
        TFILE log(path.c_str(), "wt");
        writeFromThreads(log);
    }
    const std::string written = ReadFile(path);
    for (int t = 0; t < Threads; ++t)
        for (int i = 0; i < Texts; ++i) {
            char text[64];
            std::snprintf(text, sizeof text, "[#%d] text %d\r\n", t, i);
            EXPECT_NE(written.find(text), std::string::npos) << text;
        }

    const std::string missing = (dir.Path() / "no such folder" / "Log.txt").string();
    testing::internal::CaptureStderr();
    {
        TFILE log(missing.c_str(), "wt");
        writeFromThreads(log);
    }
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find(std::to_string(Threads * Texts) + " lines ("), std::string::npos) << told;
    EXPECT_EQ(TNotices::TakeAll().size(), 1u);
}
