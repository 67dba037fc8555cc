#include "TThread.h"
#include "support/ProgramFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <windows.h>

namespace {

volatile int *volatile Nowhere = nullptr;
volatile int Deepest = 0;

// Calls itself until the stack has no room left; what it keeps on the stack is used after each
// call, so that no call can be a jump.
int Recurse(int depth) {
    volatile char frame[512];
    frame[depth % sizeof frame] = static_cast<char>(depth);
    Deepest = depth;
    return depth < 1 << 30 ? Recurse(depth + 1) + frame[(depth + 1) % sizeof frame] : 0;
}

void Overflow() { Recurse(0); }
void Fault() { *Nowhere = 1; }
void ThrowThroughNoexcept() {
    // An exception out of a noexcept call, as one out of a window procedure of the system's, is
    // caught by nothing.
    void (*volatile raise)() = [] { throw std::runtime_error("nobody catches this"); };
    [raise]() noexcept { raise(); }();
}
void EndTheThread() { ExitThread(0); }

// A worker that faults at once.
class FaultingWorker : public TThread {
public:
    FaultingWorker() : TThread(false) {}

protected:
    void Execute() override { Fault(); }
};
void FaultInAWorker() {
    new FaultingWorker;
    for (;;) Application->ProcessMessages();
}

struct Case {
    const char *name;
    void (*fault)();
    const char *line;  // what stderr says, a regular expression
};

class FaultWatch : public ProgramFixture, public ::testing::WithParamInterface<Case> {};

}  // namespace

// A thread that faults, the window's or another, ends the process at once with a line saying so
// and an exit code other than 0, while the workers of a click wait on the window's thread: the
// process never stays without its window's thread, waiting for it for ever.
TEST_P(FaultWatch, EndsTheProcessWithALineAndAnExitCodeNotZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Form1->Button1->Click();
    ServeUntilLines(100);
    EXPECT_EXIT(GetParam().fault(), [](int status) { return status != 0; }, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultWatch,
    ::testing::Values(
        Case{"StackOverflow", Overflow, "The window's thread ended by a stack overflow; the program ends"},
        Case{"AccessViolation", Fault, "The window's thread ended by an access violation; the program ends"},
        Case{"UncaughtException", ThrowThroughNoexcept,
             "The window's thread ended by an exception nothing caught \\(nobody catches this\\); the program ends"},
        Case{"EndedWithoutAWord", EndTheThread, "The window's thread ended before the program; the program ends"},
        Case{"WorkerAccessViolation", FaultInAWorker, "A thread of the program ended by an access violation; the program ends"}),
    [](const auto &c) { return std::string(c.param.name); });
