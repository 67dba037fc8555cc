/*
 * Checks that a guarded value is reached only under its lock, through one-step calls as well as a
 * holder that spans several steps. The first case runs on one thread with a lock that records its
 * own state, so each take and release can be asserted exactly. The other two use real threads, to
 * show that no update is lost and that a waiting holder lets others in.
 */
#include "Guarded.h"
#include "TMonitor.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// A lock that says whether it is held, and refuses to be taken twice or left unheld.
struct WatchedLock {
    bool held = false;
    int takes = 0;
    void lock() {
        ASSERT_FALSE(held);
        held = true;
        ++takes;
    }
    void unlock() {
        ASSERT_TRUE(held);
        held = false;
    }
};

}  // namespace

TEST(Guarded, TheDataIsReachedOnlyWithItsLockHeldAndTheLockIsLeftHoweverTheStepEnds) {
    WatchedLock lock;
    // The lock is passed by reference so that the case can inspect the very object the guard
    // takes.
    Guarded<int, WatchedLock &> guarded(lock);
    EXPECT_EQ(guarded.With([&](int &value) {
        EXPECT_TRUE(lock.held);
        return value = 7;
    }), 7);
    EXPECT_FALSE(lock.held);
    EXPECT_THROW(guarded.With([](int &) -> int { throw std::runtime_error("step"); }), std::runtime_error);
    EXPECT_FALSE(lock.held);
    {
        auto locked = guarded.Hold();
        EXPECT_TRUE(lock.held);
        EXPECT_EQ(*locked, 7);
        locked.Unlocked([&] { EXPECT_FALSE(lock.held); });
        EXPECT_TRUE(lock.held);
        EXPECT_THROW(locked.Unlocked([] { throw std::runtime_error("step"); }), std::runtime_error);
    }
    EXPECT_FALSE(lock.held);  // and not left twice
    // Two With calls, one Hold and the retake after the first Unlocked make 4; the Unlocked that
    // throws does not take the lock again.
    EXPECT_EQ(lock.takes, 4);
    guarded.Store(3);
    EXPECT_EQ(guarded.Load(), 3);
    EXPECT_FALSE(lock.held);
}

TEST(Guarded, UpdatesFromManyThreadsAreNoneOfThemLost) {
    Guarded<std::vector<int>> guarded;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) guarded.With([i](std::vector<int> &values) { values.push_back(i); });
        });
    for (std::thread &thread : threads) thread.join();
    EXPECT_EQ(guarded.Load().size(), 8000u);
}

TEST(Guarded, AMonitorsHolderSleepsUntilTheConditionHoldsAndHoldsTheLockAgainAfter) {
    Guarded<int, TMonitor> guarded;
    std::thread setter;
    {
        auto locked = guarded.Hold();
        // Started while the lock is held: it can set the value only while the waiter sleeps.
        setter = std::thread([&] {
            for (int step = 1; step <= 3; ++step) {
                auto setting = guarded.Hold();
                *setting = step;
                setting.NotifyAll();
            }
        });
        // Waking at 1 or 2 leaves the condition false, so the wait goes on; 3 is the setter's last
        // write, so nothing overwrites the 4 stored below.
        locked.Wait([](int value) { return value == 3; });
        EXPECT_EQ(*locked, 3);
        *locked = 4;
    }
    setter.join();
    EXPECT_EQ(guarded.Load(), 4);
}
