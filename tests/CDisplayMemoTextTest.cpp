/*
 * Runs a real display thread against sinks that record what they are given, and checks delivery
 * order, a change of sink, and how the thread ends. Tests queue text with AddText, choose a sink
 * with SetOutput and start the thread with Resume; batches then arrive on the display thread while
 * the test waits on the sink's condition variable. The fixture owns the display object and stops
 * all threads before freeing it, so the flags and sinks outlive every call into them.
 */
#include "CDisplayMemoText.h"
#include "Exception.h"
#include "FaultInjection.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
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

// Records every batch; `react` runs inside the sink, on the display thread.
struct RecordingSink {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> batches;
    // Read without the lock, so a test sets it before it resumes the display.
    std::function<void(int call)> react;

    void OutputText(AnsiString &text) {
        int call = 0;
        {
            std::lock_guard<std::mutex> guard(lock);
            batches.push_back(text.ToStdString());
            call = static_cast<int>(batches.size());
            changed.notify_all();
        }
        // Called after the lock is released, so a reaction may take time or raise without blocking
        // readers. The batch is already recorded by then, so a waiter can wake before the reaction
        // has finished.
        if (react) react(call);
    }
    TTextOutEvent Event() { return TTextOutEvent::Bind<&RecordingSink::OutputText>(this); }

    // Takes the lock, so it must not be called on the same sink from a WaitFor condition, which
    // already runs with that lock held.
    std::string Joined() {
        std::lock_guard<std::mutex> guard(lock);
        std::string all;
        for (const std::string &batch : batches) all += batch;
        return all;
    }
    void WaitFor(const std::function<bool()> &ready) {
        std::unique_lock<std::mutex> guard(lock);
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE(WaitUntil(guard, changed, ready));
    }
};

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
