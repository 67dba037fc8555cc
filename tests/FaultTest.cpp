#include "FaultInjection.h"
#include "TThread.h"
#include "app/ProgramObjects.h"
#include "support/ProgramFixture.h"
#include "support/WorkerLines.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <string>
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

}  // namespace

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
    EXPECT_EQ(CheckWorkerLines(ShownLines(), 1, false), "");
}

// The display thread ends when its sink, or its take from the queue, raises. The program then
// drops what "Smart Text Out" queues; "Crazy Text Out" goes on working.
class DisplayFault : public Faults, public ::testing::WithParamInterface<FaultInjection::Point> {};

TEST_P(DisplayFault, EndsTheDisplayThreadAndLaterClicksAreSafe) {
    FaultInjection::Arm(GetParam(), Raise);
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
                         ::testing::Values(FaultInjection::Point::MemoAdd, FaultInjection::Point::ListText),
                         [](const auto &c) {
                             return std::string(c.param == FaultInjection::Point::MemoAdd ? "SinkRaises"
                                                                                          : "TakeRaises");
                         });
