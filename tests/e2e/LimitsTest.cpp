#include "TextOutFixture.h"

#include "support/WorkerLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace std::chrono_literals;

// The program under limits on its address space and its threads, at the start and mid-run.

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

