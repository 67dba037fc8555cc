#include "CDisplayMemoText.h"
#include "Exception.h"
#include "FaultInjection.h"
#include "support/CTextQueueProbe.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using CTextQueue = CDisplayMemoText::CTextQueue;

namespace {

class TextQueue : public ::testing::Test {
protected:
    void TearDown() override { FaultInjection::DisarmAll(); }

    // Tries the lock from a second thread, since a critical section lets its owner enter again: on
    // the test's own thread a lock left held would still look free.
    bool LockIsFree() {
        bool free = false;
        std::thread([&] {
            CRITICAL_SECTION &lock = CTextQueueProbe::Lock(queue);
            free = TryEnterCriticalSection(&lock);
            if (free) LeaveCriticalSection(&lock);
        }).join();
        return free;
    }

    CTextQueue queue;
};

struct BatchCase {
    const char *name;
    std::vector<std::string> pushed;
    std::string batch;
};

void PrintTo(const BatchCase &c, std::ostream *out) { *out << c.name; }

class TextQueueBatch : public ::testing::TestWithParam<BatchCase> {};

}  // namespace

TEST_P(TextQueueBatch, EveryLineFollowedByCrLfInPushOrder) {
    CTextQueue queue;
    for (const std::string &line : GetParam().pushed) queue.Push(line);
    EXPECT_EQ(queue.PopAll().ToStdString(), GetParam().batch);
    EXPECT_EQ(queue.PopAll().ToStdString(), "");  // drained means empty
}

INSTANTIATE_TEST_SUITE_P(Formats, TextQueueBatch,
                         ::testing::Values(BatchCase{"Nothing", {}, ""},
                                           BatchCase{"ThreeLines", {"a", "b", "c"}, "a\r\nb\r\nc\r\n"},
                                           BatchCase{"Duplicates", {"x", "x", "x"}, "x\r\nx\r\nx\r\n"},
                                           BatchCase{"EmptyLine", {"a", "", "b"}, "a\r\n\r\nb\r\n"}),
                         [](const auto &c) { return std::string(c.param.name); });

// A backlog goes in batches of at most the lines asked for, oldest first, and nothing is lost or
// repeated between them.
TEST_F(TextQueue, ABacklogIsTakenInBatchesOldestFirst) {
    for (const char *line : {"1", "2", "3", "4", "5"}) queue.Push(line);
    EXPECT_EQ(queue.PopAll(2).ToStdString(), "1\r\n2\r\n");
    // Joins while 3, 4 and 5 still wait, so it must come out behind them, sharing the last batch
    // with 5.
    queue.Push("6");
    EXPECT_EQ(queue.PopAll(2).ToStdString(), "3\r\n4\r\n");
    EXPECT_FALSE(queue.IsEmpty());
    EXPECT_EQ(queue.PopAll(2).ToStdString(), "5\r\n6\r\n");
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.PopAll(2).ToStdString(), "");
}

TEST_F(TextQueue, ReleasesTheLockAndKeepsTheLinesWhenTheListRaises) {
    FaultInjection::Arm(FaultInjection::Point::ListAdd, [] { throw Exception("out of memory"); });
    EXPECT_THROW(queue.Push("lost"), Exception);
    EXPECT_TRUE(LockIsFree());

    // The fault above is spent by the push that raised, so this one goes through without
    // disarming.
    queue.Push("kept");
    FaultInjection::Arm(FaultInjection::Point::ListText, [] { throw Exception("out of memory"); });
    EXPECT_THROW(queue.PopAll(), Exception);
    EXPECT_TRUE(LockIsFree());
    EXPECT_EQ(queue.PopAll().ToStdString(), "kept\r\n");
}

TEST_F(TextQueue, ManyPushersLoseNothingRepeatNothingAndKeepTheirOrder) {
    constexpr int Pushers = 10;
    constexpr int Lines = 20000;
    std::atomic<int> done{0};
    std::vector<std::thread> pushers;
    for (int p = 0; p < Pushers; ++p)
        pushers.emplace_back([&, p] {
            for (int n = 0; n < Lines; ++n) queue.Push(std::to_string(p) + " " + std::to_string(n));
            ++done;
        });

    std::map<int, std::vector<int>> seen;  // pusher -> numbers in arrival order
    const auto take = [&] {
        std::istringstream batch(queue.PopAll().ToStdString());
        std::string line;
        while (std::getline(batch, line)) {
            ASSERT_FALSE(line.empty());
            ASSERT_EQ(line.back(), '\r');
            int p = 0, n = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%d %d", &p, &n), 2) << line;
            seen[p].push_back(n);
        }
    };
    while (done < Pushers) take();
    for (std::thread &t : pushers) t.join();
    // Lines pushed between the loop's last take and the end of the last pusher are still queued.
    take();

    ASSERT_EQ(seen.size(), static_cast<std::size_t>(Pushers));
    for (const auto &[pusher, numbers] : seen) {
        ASSERT_EQ(numbers.size(), static_cast<std::size_t>(Lines)) << pusher;
        // With the count already right, number n at place n rules out gaps, repeats and swaps; the
        // order between different pushers is left open.
        for (int n = 0; n < Lines; ++n) ASSERT_EQ(numbers[n], n) << pusher;
    }
}
