#include "CDisplayMemoText.h"
#include "CriticalSectionWatch.h"
#include "FaultInjection.h"
#include "support/CTextQueueProbe.h"

#include <gtest/gtest.h>

#include <thread>

// How the queue holds its lock, watched through the platform's own critical section (the POSIX
// backend's; the system's cannot be watched).
namespace {

class TextQueueLock : public ::testing::Test {
protected:
    void TearDown() override { FaultInjection::DisarmAll(); }

    long Entries() { return lock.Entries(); }

    CDisplayMemoText::CTextQueue queue;
    CriticalSectionWatch lock{CTextQueueProbe::Lock(queue)};
};

}  // namespace

TEST_F(TextQueueLock, TakesTheLockOncePerNonEmptyTakeAndNeverForAnEmptyOne) {
    const long before = Entries();
    EXPECT_TRUE(queue.PopAll().IsEmpty());
    EXPECT_EQ(Entries(), before);

    for (int i = 0; i < 1000; ++i) queue.Push("line");
    const long afterPushes = Entries();
    EXPECT_EQ(afterPushes, before + 1000);
    EXPECT_EQ(queue.PopAll().Length(), 1000 * 6);
    EXPECT_EQ(Entries(), afterPushes + 1);

    // Just emptied by a take: the next one finds nothing, again without the lock.
    EXPECT_TRUE(queue.PopAll().IsEmpty());
    EXPECT_EQ(Entries(), afterPushes + 1);
}

TEST_F(TextQueueLock, ALinePushedDuringATakeComesInTheNextBatch) {
    queue.Push("early");
    std::thread late;
    // Runs inside PopAll, with the lock held: start a push and let the take go on only once that
    // push is blocked on the lock.
    FaultInjection::Arm(FaultInjection::Point::ListText, [&] {
        late = std::thread([&] { queue.Push("late"); });
        while (lock.Waiting() == 0) std::this_thread::yield();
    });

    EXPECT_EQ(queue.PopAll().ToStdString(), "early\r\n");
    late.join();
    EXPECT_EQ(queue.PopAll().ToStdString(), "late\r\n");
}
