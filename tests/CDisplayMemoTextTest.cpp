#include "CDisplayMemoText.h"
#include "Exception.h"
#include "FaultInjection.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A display thread whose end the test can see: `ended` once the object is gone, `executed` once
// its Execute has returned.
class WatchedDisplay : public CDisplayMemoText {
public:
    WatchedDisplay(std::atomic<bool> &ended, std::atomic<bool> &executed) : ended_(ended), executed_(executed) {}
    ~WatchedDisplay() override { ended_ = true; }

protected:
    void Execute() override {
        // A destructor sets the flag, so it is set whether the base Execute returns or raises.
        struct Returned {
            std::atomic<bool> &executed;
            ~Returned() { executed = true; }
        } returned{executed_};
        CDisplayMemoText::Execute();
    }

private:
    std::atomic<bool> &ended_;
    std::atomic<bool> &executed_;
};

// Records every batch and when its call began; `react` runs inside the sink, on the display
// thread. A call through Event<Tag>() is recorded with that tag, so that one record shows which of
// several sinks the thread called, in order.
struct RecordingSink {
    using Clock = std::chrono::steady_clock;
    struct Call {
        int tag;
        Clock::time_point start;
        std::string text;
    };

    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> batches;
    std::vector<Call> calls;
    // Read without the lock, so a test sets it before it resumes the display.
    std::function<void(int call)> react;

    template <int Tag = 0>
    void OutputText(AnsiString &text) {
        const Clock::time_point start = Clock::now();
        int call = 0;
        {
            std::lock_guard<std::mutex> guard(lock);
            batches.push_back(text.ToStdString());
            calls.push_back(Call{Tag, start, batches.back()});
            call = static_cast<int>(batches.size());
            changed.notify_all();
        }
        if (react) react(call);
    }
    template <int Tag = 0>
    TTextOutEvent Event() {
        return TTextOutEvent::Bind<&RecordingSink::OutputText<Tag>>(this);
    }

    std::string Joined() {
        std::lock_guard<std::mutex> guard(lock);
        std::string all;
        for (const std::string &batch : batches) all += batch;
        return all;
    }
    void WaitFor(const std::function<bool()> &ready) {
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(WaitUntil(guard, changed, ready));
    }
    std::vector<Call> Calls() {
        std::lock_guard<std::mutex> guard(lock);
        return calls;
    }
};

// Milliseconds from one call's start to the next one's.
std::vector<double> Gaps(const std::vector<RecordingSink::Call> &calls) {
    std::vector<double> gaps;
    for (std::size_t i = 1; i < calls.size(); ++i)
        gaps.push_back(std::chrono::duration<double, std::milli>(calls[i].start - calls[i - 1].start).count());
    return gaps;
}

// A sleep may end a little early on Windows, by the system timer's granularity.
constexpr double SleepSlackMs = 2.0;

std::string Lines(int from, int to) {
    std::string text;
    for (int n = from; n < to; ++n) text += "line " + std::to_string(n) + "\r\n";
    return text;
}

class DisplayThread : public ::testing::Test {
protected:
    // A display thread never frees itself; the test owns the one it makes.
    WatchedDisplay *MakeDisplay() {
        display_ = std::make_unique<WatchedDisplay>(ended, executed);
        return display_.get();
    }
    // Whatever a test leaves running is ended before its sink goes out of scope.
    void TearDown() override {
        // The order matters: hooks go first, then the threads end, and only then is the object
        // they use deleted.
        FaultInjection::DisarmAll();
        TThread::TerminateAndWaitForAll();
        display_.reset();
    }

    std::atomic<bool> ended{false};
    std::atomic<bool> executed{false};
    RecordingSink sink;
    RecordingSink second;

private:
    std::unique_ptr<WatchedDisplay> display_;
};

}  // namespace

TEST_F(DisplayThread, DeliversNothingUntilResumedThenEverythingInOrder) {
    auto *display = MakeDisplay();
    std::atomic<bool> resumed{false};
    std::atomic<bool> calledEarly{false};
    sink.react = [&](int) { calledEarly = calledEarly || !resumed; };
    display->SetOutput(sink.Event(), 1);
    for (int n = 0; n < 100; ++n) display->AddText(("line " + std::to_string(n)).c_str());

    EXPECT_THROW(display->WaitFor(), Exception);  // the thread has not started
    resumed = true;
    display->Resume();

    sink.WaitFor([&] { return !sink.batches.empty(); });
    TThread::TerminateAndWaitForAll();  // the sink's reaction uses this test's locals
    EXPECT_FALSE(calledEarly);
    // All 100 lines were queued before the start, so the first batch must hold every one, each
    // with the line end that AddText was not given.
    EXPECT_EQ(sink.batches.front(), Lines(0, 100));
}

TEST_F(DisplayThread, CallsTheSinkEveryCycleEvenWithNothingQueued) {
    auto *display = MakeDisplay();
    display->SetOutput(sink.Event(), 1);
    display->Resume();
    sink.WaitFor([&] { return sink.batches.size() >= 3; });
    EXPECT_EQ(sink.Joined(), "");
}

TEST_F(DisplayThread, ASecondSetOutputWhileRunningLosesAndRepeatsNothing) {
    auto *display = MakeDisplay();
    display->SetOutput(sink.Event(), 1);
    display->Resume();

    constexpr int Total = 20000;
    std::thread producer([&] {
        for (int n = 0; n < Total; ++n) display->AddText(("line " + std::to_string(n)).c_str());
    });
    // Two batches show that the thread is cycling before its sink is changed under it.
    sink.WaitFor([&] { return sink.batches.size() >= 2; });
    display->SetOutput(second.Event(), 1);
    display->Resume();
    producer.join();

    // This condition holds the second sink's lock, so it reads those batches directly and calls
    // Joined only on the first sink. Sizes are enough to tell when to stop; the comparison below
    // checks content and order, and would catch a lost or repeated line.
    second.WaitFor([&] {
        std::string all;
        for (const std::string &batch : second.batches) all += batch;
        return sink.Joined().size() + all.size() >= Lines(0, Total).size();
    });
    EXPECT_EQ(sink.Joined() + second.Joined(), Lines(0, Total));
}

TEST_F(DisplayThread, AfterTerminateTheCycleEndsWithoutAFinalDrain) {
    auto *display = MakeDisplay();
    std::atomic<bool> calledAfterEnd{false};
    sink.react = [&](int call) {
        calledAfterEnd = calledAfterEnd || ended;
        // Call 1 brings "first\r\n" and call 2 an empty batch. Text added here, after Terminate,
        // would need a third call, so a count of two proves that nothing was drained.
        if (call == 2) {
            display->Terminate();
            display->AddText("never delivered");
        }
    };
    display->AddText("first");
    display->SetOutput(sink.Event(), 1);
    display->Resume();

    sink.WaitFor([&] { return sink.batches.size() >= 2; });
    TThread::TerminateAndWaitForAll();
    EXPECT_TRUE(executed);
    EXPECT_FALSE(ended);  // the object stays for whoever still holds it
    EXPECT_FALSE(calledAfterEnd);
    EXPECT_EQ(sink.Joined(), "first\r\n");
    EXPECT_EQ(sink.batches.size(), 2u);
}

TEST_F(DisplayThread, ASinkThatRaisesEndsTheThreadAndLaterCallsAreHarmless) {
    auto *display = MakeDisplay();
    sink.react = [](int) { throw Exception("sink failed"); };
    display->AddText("one");
    display->SetOutput(sink.Event(), 1);
    display->Resume();
    // Once the thread has ended nothing else touches the sink, so the checks below read its
    // batches without the lock.
    display->WaitFor();

    ASSERT_TRUE(display->FatalException());
    EXPECT_FALSE(ended);  // kept, so that the program-wide pointer stays valid
    display->AddText("two");
    display->SetOutput(sink.Event(), 1);
    display->Resume();
    // Still the one batch recorded before the raise: neither the new text nor Resume set the
    // thread going again.
    EXPECT_EQ(sink.batches.size(), 1u);
    EXPECT_EQ(sink.Joined(), "one\r\n");
}

TEST_F(DisplayThread, OutlivesAWorkerStillInsideAddTextWhenAllStop) {
    // The worker is held inside the queue's Add until the display thread has ended, as happens
    // when a close stops every thread at once.
    struct Held {
        std::mutex lock;  // guards inside
        std::condition_variable changed;
        bool inside = false;
    } held;
    auto *display = MakeDisplay();
    display->SetOutput(sink.Event(), 1);
    display->Resume();
    // The hook runs on the worker's thread, inside its AddText call. It reports that it is there,
    // then spins until the display's Execute is over.
    FaultInjection::Arm(FaultInjection::Point::ListAdd, [&] {
        {
            std::lock_guard<std::mutex> guard(held.lock);
            held.inside = true;
            held.changed.notify_all();
        }
        while (!executed) std::this_thread::yield();
    });
    class Worker : public TThread {
    public:
        explicit Worker(CDisplayMemoText &display) : TThread(false), display_(display) { FreeOnTerminate = true; }

    protected:
        void Execute() override { display_.AddText("late"); }

    private:
        CDisplayMemoText &display_;
    };
    // Not deleted here, since FreeOnTerminate makes the worker free itself.
    new Worker(*display);
    {
        std::unique_lock<std::mutex> guard(held.lock);
        // Without this wait the stop could come before the worker had reached the queue, and the
        // overlap would go untested.
        ASSERT_TRUE(WaitUntil(guard, held.changed, [&] { return held.inside; }));
    }

    // The display has to end while the worker is still held, which sets `executed` and lets the
    // worker finish its Add on an object that must still exist.
    TThread::TerminateAndWaitForAll();

    EXPECT_TRUE(executed);
    EXPECT_FALSE(ended);
}

// However fast lines come, the sink is called at most once an interval: lines that arrive during a
// cycle wait for the next one.
TEST_F(DisplayThread, ManyPushersAndASlowSinkGetOneCallAnInterval) {
    constexpr int Interval = 20;
    constexpr int Pushers = 10;
    constexpr int LinesEach = 400;
    auto *display = MakeDisplay();
    sink.react = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
    display->SetOutput(sink.Event(), Interval);
    display->Resume();

    std::vector<std::thread> pushers;
    for (int p = 0; p < Pushers; ++p)
        pushers.emplace_back([display, p] {
            for (int n = 0; n < LinesEach; ++n) {
                display->AddText(("line " + std::to_string(p) + " " + std::to_string(n)).c_str());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    for (std::thread &pusher : pushers) pusher.join();
    std::size_t total = 0;
    for (int p = 0; p < Pushers; ++p)
        for (int n = 0; n < LinesEach; ++n) total += ("line " + std::to_string(p) + " " + std::to_string(n) + "\r\n").size();
    sink.WaitFor([&] {
        std::size_t size = 0;
        for (const std::string &batch : sink.batches) size += batch.size();
        return size >= total;
    });
    TThread::TerminateAndWaitForAll();

    const std::vector<RecordingSink::Call> calls = sink.Calls();
    const std::vector<double> gaps = Gaps(calls);
    for (std::size_t i = 0; i < gaps.size(); ++i)
        ASSERT_GE(gaps[i], Interval - SleepSlackMs)
            << "call " << i + 2 << " of " << calls.size() << " came " << gaps[i]
            << " ms after the one before: the sink is called more often than once an interval";
    std::vector<int> next(Pushers, 0);
    for (const RecordingSink::Call &call : calls) {
        std::size_t start = 0;
        for (std::size_t end; (end = call.text.find("\r\n", start)) != std::string::npos; start = end + 2) {
            int p = 0, n = 0;
            ASSERT_EQ(std::sscanf(call.text.c_str() + start, "line %d %d", &p, &n), 2);
            ASSERT_EQ(n, next[p]++) << "pusher " << p;
        }
    }
    EXPECT_EQ(next, std::vector<int>(Pushers, LinesEach));
}

// A backlog larger than one batch goes out batch after batch without the wait; the batch that
// takes the rest is followed by the wait again.
TEST_F(DisplayThread, ABacklogBeyondOneBatchFollowsWithoutTheWait) {
    constexpr int Interval = 1000;
    constexpr int Batch = CDisplayMemoText::BatchLines;
    auto *display = MakeDisplay();
    for (int n = 0; n < 2 * Batch + 5; ++n) display->AddText("x");
    display->SetOutput(sink.Event(), Interval);
    display->Resume();
    sink.WaitFor([&] { return sink.batches.size() >= 4; });

    const std::vector<RecordingSink::Call> calls = sink.Calls();
    const auto lines = [&](int i) { return std::count(calls[i].text.begin(), calls[i].text.end(), '\n'); };
    EXPECT_EQ(lines(0), Batch);
    EXPECT_EQ(lines(1), Batch);
    EXPECT_EQ(lines(2), 5);
    EXPECT_EQ(lines(3), 0);
    const std::vector<double> gaps = Gaps(calls);
    // A wait would make a gap of at least Interval; a take of one batch is far shorter even on a
    // busy machine under a sanitizer.
    EXPECT_LT(gaps[0], Interval - SleepSlackMs) << "a full batch was followed by the wait";
    EXPECT_LT(gaps[1], Interval - SleepSlackMs) << "a full batch was followed by the wait";
    EXPECT_GE(gaps[2], Interval - SleepSlackMs) << "the batch that took the rest was not followed by the wait";
}

// A SetOutput while the thread runs takes effect from the next cycle, sink and interval alike.
TEST_F(DisplayThread, TheSinkAndTheIntervalAreReadAnewEveryCycle) {
    constexpr int Slow = 50;
    auto *display = MakeDisplay();
    int secondCalls = 0;  // on the display thread only
    sink.react = [&](int call) {
        const std::vector<RecordingSink::Call> calls = sink.Calls();
        if (calls.back().tag == 0 && call == 3) display->SetOutput(sink.Event<1>(), Slow);
        if (calls.back().tag == 1 && ++secondCalls == 3) display->SetOutput(sink.Event<2>(), 1);
    };
    display->SetOutput(sink.Event<0>(), 1);
    display->Resume();
    // Also ends at once when the first sink is called a fourth time, the change unseen.
    sink.WaitFor([&] { return !sink.calls.empty() && (sink.calls.back().tag == 2 || sink.calls.size() > 6); });
    TThread::TerminateAndWaitForAll();  // the reaction uses this test's locals

    const std::vector<RecordingSink::Call> calls = sink.Calls();
    std::vector<int> tags;
    for (const RecordingSink::Call &call : calls) tags.push_back(call.tag);
    tags.resize(7);
    EXPECT_EQ(tags, (std::vector<int>{0, 0, 0, 1, 1, 1, 2})) << "a new sink was not called from the next cycle";
    const std::vector<double> gaps = Gaps(calls);
    for (int i : {3, 4, 5})
        EXPECT_GE(gaps[i], Slow - SleepSlackMs) << "call " << i + 2 << ": a new interval was not slept from the next cycle";
}
