#include "FaultInjection.h"
#include "TThread.h"
#include "app/ProgramObjects.h"
#include "support/ProgramFixture.h"
#include "support/WorkerLines.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

class Faults : public ProgramFixture {
protected:
    void TearDown() override {
        FaultInjection::DisarmAll();
        ProgramFixture::TearDown();
    }
};

void Raise() { throw Exception("injected fault"); }

// A point of the display thread's cycle, with the name of its case.
struct CyclePoint {
    const char *name;
    FaultInjection::Point point;
};

void PrintTo(const CyclePoint &c, std::ostream *out) { *out << c.name; }

// A process started with this set cannot make the display thread when the program's objects are
// made: the fault is armed before them (a lower init_priority runs first), with the kind it names.
constexpr char DisplayThreadFault[] = "TEXTOUT_TEST_DISPLAY_THREAD_FAULT";

struct ArmDisplayThreadFault {
    ArmDisplayThreadFault() {
        const char *kind = std::getenv(DisplayThreadFault);
        if (!kind) return;
        const bool outOfMemory = std::string(kind) == "bad_alloc";
        FaultInjection::Arm(FaultInjection::Point::ThreadCreate, [outOfMemory] {
            if (outOfMemory) throw std::bad_alloc();
            throw Exception("no threads left");
        });
    }
} armDisplayThreadFault __attribute__((init_priority(1000)));

void SetEnvironment(const char *name, const char *value) {
#ifdef _WIN32
    _putenv((std::string(name) + "=" + value).c_str());
#else
    setenv(name, value, 1);
#endif
}

}  // namespace

// The process cannot start when the display thread cannot be made: it says why and exits with a
// failure, whatever the kind of the error.
class ModuleInitialisation : public ::testing::TestWithParam<std::pair<const char *, const char *>> {};

TEST_P(ModuleInitialisation, FailsWithAClearLineWhenTheDisplayThreadCannotBeMade) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the objects are made anew
    SetEnvironment(DisplayThreadFault, GetParam().first);
    // The child ends while its objects are made, before it reaches the statement.
    EXPECT_EXIT(std::abort(), ::testing::ExitedWithCode(EXIT_FAILURE),
                std::string("Cannot start the display thread: ") + GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Faults, ModuleInitialisation,
                         ::testing::Values(std::pair{"Exception", "no threads left"}, std::pair{"bad_alloc", "out of memory"}),
                         [](const auto &c) { return std::string(c.param.first); });

TEST_F(Faults, AWorkerThatCannotBeCreatedStopsItsClickOnly) {
    int created = 0;
    FaultInjection::Arm(FaultInjection::Point::ThreadCreate, [&] {
        if (++created == 4) throw Exception("Cannot create a thread: no resources");
    }, 4);

    Form1->Button2->Click();  // workers 0, 1 and 2 start; the fourth fails and ends the click
    ASSERT_EQ(raised, std::vector<std::string>{"Cannot create a thread: no resources"});
    Form1->Button2->Click();  // the next click works
    ServeUntilLines(1 + 13 * 1001);
    TThread::TerminateAndWaitForAll();

    EXPECT_EQ(CheckWorkerLines(ShownLines(), {2, 2, 2, 1, 1, 1, 1, 1, 1, 1}), "");
    EXPECT_EQ(LogLines(), ShownLines());
}

TEST_F(Faults, AWorkerWhosePushRaisesEndsAloneAndTheLockIsFree) {
    FaultInjection::Arm(FaultInjection::Point::ListAdd, Raise);
    Form1->Button2->Click();
    ServeUntilLines(1 + 9 * 1001);  // the other nine finish: nobody waits on the lock
    TThread::TerminateAndWaitForAll();

    EXPECT_EQ(ShownLines().size(), 9u * 1001u);
    EXPECT_EQ(CheckWorkerLines(ShownLines(), 1, {.complete = false}), "");
}

// Out of memory in a cycle of the display thread, while it takes the queued lines or while its
// sink has them, the thread goes on: the lines it could not take stay queued, and every line of
// the click reaches the log (a batch the sink had is in the log, the text box may lack it).
class DisplayOutOfMemory : public Faults, public ::testing::WithParamInterface<CyclePoint> {};

TEST_P(DisplayOutOfMemory, TheCycleIsTriedAgainAndEveryLineIsLogged) {
    FaultInjection::Arm(GetParam().point, [] { throw std::bad_alloc(); }, 3);
    Form1->Button2->Click();
    // Counted whole: the display thread may be writing a batch as the log is read.
    ServeUntil([&] {
        const std::string log = LogBytes();
        return std::count(log.begin(), log.end(), '\n') >= 10010;
    });
    TThread::TerminateAndWaitForAll();

    EXPECT_EQ(DisplayMemoText->FatalException(), nullptr);
    EXPECT_EQ(CheckWorkerLines(LogLines(), 1), "");
    if (GetParam().point == FaultInjection::Point::ListText) {
        EXPECT_EQ(ShownLines(), LogLines());
    }
    EXPECT_TRUE(raised.empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, DisplayOutOfMemory,
                         ::testing::Values(CyclePoint{"InTheSink", FaultInjection::Point::MemoAdd},
                                           CyclePoint{"InTheTake", FaultInjection::Point::ListText}),
                         [](const auto &c) { return std::string(c.param.name); });

// The display thread ends when its sink, or its take from the queue, raises. The program then
// drops what "Smart Text Out" queues; "Crazy Text Out" goes on working.
class DisplayFault : public Faults, public ::testing::WithParamInterface<CyclePoint> {};

TEST_P(DisplayFault, EndsTheDisplayThreadAndLaterClicksAreSafe) {
    FaultInjection::Arm(GetParam().point, Raise);
    Form1->Button2->Click();
    ServeUntil([] { return DisplayMemoText->FatalException() != nullptr; });
    const std::size_t shownBefore = ShownLines().size();
    const std::size_t loggedBefore = LogLines().size();

    Form1->Button2->Click();
    Form1->Button1->Click();
    ServeUntilLines(1 + static_cast<int>(shownBefore) + 10 * 1001);
    TThread::TerminateAndWaitForAll();

    std::vector<std::string> shown = ShownLines();
    EXPECT_EQ(shownBefore, 0u);
    EXPECT_EQ(CheckWorkerLines(shown, 1), "");  // the crazy click's lines alone
    EXPECT_EQ(LogLines().size(), loggedBefore);
    EXPECT_TRUE(raised.empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, DisplayFault,
                         ::testing::Values(CyclePoint{"SinkRaises", FaultInjection::Point::MemoAdd},
                                           CyclePoint{"TakeRaises", FaultInjection::Point::ListText}),
                         [](const auto &c) { return std::string(c.param.name); });
