#include "Exception.h"
#include "FaultInjection.h"
#include "TThread.h"
#include "TThreadRegistry.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

// Counts what the threads of one test did, and lets the test wait for it.
struct Tally {
    std::mutex lock;
    std::condition_variable changed;
    int executed = 0;
    int destroyed = 0;
    int sawUnbuilt = 0;

    void Count(int &field) {
        std::lock_guard<std::mutex> guard(lock);
        ++field;
        changed.notify_all();
    }
    void WaitForDestroyed(int count) {
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(WaitUntil(guard, changed, [&] { return destroyed >= count; }));
    }
};

// Its constructor finishes well after the TThread base exists, so a thread that ran early would
// see the derived fields unset.
class SlowlyBuilt : public TThread {
public:
    SlowlyBuilt(Tally &tally, int id, bool createSuspended) : TThread(createSuspended), tally_(tally) { Build(id); }
    // Resumed first thing in its own constructor, as a thread class may do.
    struct ResumedFirst {};
    SlowlyBuilt(Tally &tally, int id, ResumedFirst) : TThread(true), tally_(tally) {
        Resume();
        Build(id);
    }
    ~SlowlyBuilt() override { tally_.Count(tally_.destroyed); }

    int Id = -1;
    bool Built = false;

protected:
    void Execute() override {
        if (!Built || Id < 0) tally_.Count(tally_.sawUnbuilt);
        tally_.Count(tally_.executed);
    }

private:
    void Build(int id) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
        while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
        Id = id;
        Built = true;
        FreeOnTerminate = true;
    }

    Tally &tally_;
};

class Once : public TThread {
public:
    explicit Once(std::function<void()> work) : TThread(true), work_(std::move(work)) {}

protected:
    void Execute() override { work_(); }

private:
    std::function<void()> work_;
};

// Made suspended, freeing itself: it runs only if something starts it.
class Idle : public TThread {
public:
    explicit Idle(Tally &tally) : TThread(true), tally_(tally) { FreeOnTerminate = true; }
    ~Idle() override { tally_.Count(tally_.destroyed); }

protected:
    void Execute() override { tally_.Count(tally_.executed); }

private:
    Tally &tally_;
};

// Every case ends and joins whatever threads it left.
class TThreadTest : public ::testing::Test {
protected:
    void TearDown() override {
        FaultInjection::DisarmAll();
        TThread::TerminateAndWaitForAll();
    }
};

}  // namespace

TEST_F(TThreadTest, ExecuteSeesTheFinishedObjectEvenInABurst) {
    Tally tally;
    constexpr int Threads = 200;
    for (int i = 0; i < Threads; ++i) new SlowlyBuilt(tally, i, false);

    tally.WaitForDestroyed(Threads);  // FreeOnTerminate frees every one of them
    EXPECT_EQ(tally.executed, Threads);
    EXPECT_EQ(tally.sawUnbuilt, 0);
}

// A Resume that comes while the new-expression is still under way, from inside the constructor
// or on the expression's own result, is kept until the object is whole: Execute never sees it
// half built, and a thread that frees itself is never reached by its creator after it has gone.
TEST_F(TThreadTest, AResumeBeforeTheObjectIsWholeStartsItOnceItIs) {
    Tally tally;
    constexpr int Threads = 100;
    for (int i = 0; i < Threads; ++i) new SlowlyBuilt(tally, i, SlowlyBuilt::ResumedFirst{});
    for (int i = 0; i < Threads; ++i) (new SlowlyBuilt(tally, i, true))->Resume();

    tally.WaitForDestroyed(2 * Threads);
    EXPECT_EQ(tally.executed, 2 * Threads);
    EXPECT_EQ(tally.sawUnbuilt, 0);
}

TEST_F(TThreadTest, SuspendedThreadRunsOnceHoweverOftenResumed) {
    std::atomic<int> runs{0};
    Once thread([&] { ++runs; });
    thread.Resume();
    thread.Resume();
    thread.WaitFor();
    thread.Resume();
    EXPECT_EQ(runs, 1);
}

TEST_F(TThreadTest, AnExceptionEndsOnlyItsThread) {
    Once thread([] { throw std::runtime_error("worker failed"); });
    thread.Resume();
    thread.WaitFor();
    ASSERT_TRUE(thread.FatalException());
    EXPECT_THROW(std::rethrow_exception(thread.FatalException()), std::runtime_error);
}

TEST_F(TThreadTest, ARunningThreadMustBeMadeWithNew) {
    Tally tally;
    EXPECT_THROW(SlowlyBuilt(tally, 0, false), Exception);
}

TEST_F(TThreadTest, AFailedCreationRaisesAndStartsNothing) {
    Tally tally;
    FaultInjection::Arm(FaultInjection::Point::ThreadCreate, [] { throw Exception("no threads left"); });
    EXPECT_THROW(new SlowlyBuilt(tally, 0, false), Exception);

    new SlowlyBuilt(tally, 1, false);
    tally.WaitForDestroyed(1);
    EXPECT_EQ(tally.executed, 1);
}

TEST_F(TThreadTest, ADerivedConstructorThatRaisesStartsNothing) {
    // Raises once the TThread base is built, as a running thread: the start that was pending goes
    // with the object, and Execute never sees it.
    class RaisesWhenBuilt : public TThread {
    public:
        explicit RaisesWhenBuilt(Tally &tally) : TThread(false), tally_(tally) { throw std::runtime_error("no room"); }

    protected:
        void Execute() override { tally_.Count(tally_.executed); }

    private:
        Tally &tally_;
    };
    Tally tally;
    EXPECT_THROW(new RaisesWhenBuilt(tally), std::runtime_error);

    new SlowlyBuilt(tally, 1, false);  // the next thread starts as usual
    tally.WaitForDestroyed(1);
    TThread::TerminateAndWaitForAll();
    EXPECT_EQ(tally.executed, 1);
}

TEST_F(TThreadTest, SynchronizeRunsOnTheMainThreadAndPassesExceptionsBack) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id ranOn;
    bool raised = false;
    Once thread([&] {
        TThread::Synchronize([&] { ranOn = std::this_thread::get_id(); });
        try {
            TThread::Synchronize([] { throw Exception("in the window"); });
        } catch (const Exception &) {
            raised = true;
        }
    });
    thread.Resume();
    thread.WaitFor();  // on the main thread, serves the calls while it waits
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_TRUE(raised);
}

TEST_F(TThreadTest, ManyThreadsHandingOffAtOnceEachGetTheirOwnOutcome) {
    // Each thread hands calls over one after another; every call sets its caller's own number or
    // raises it, and a call that comes back to the wrong caller, or before it ran, is a mix-up.
    // The main thread serves first while it waits for one thread, then as a message loop does:
    // woken by the wake-up, it runs what waits. A call whose wake-up is lost hangs its thread.
    struct Loop {
        std::mutex lock;  // guards woken and ended
        std::condition_variable changed;
        bool woken = false;
        int ended = 0;
    } loop;
    class HandsOff : public TThread {
    public:
        HandsOff(Loop &loop, int id) : TThread(true), loop_(loop), id_(id) {}
        int MixUps = 0;  // read once the thread has ended

    protected:
        void Execute() override {
            for (int k = 0; k < 300; ++k) {
                const bool raise = k % 3 == 0;
                const std::string mine = std::to_string(id_) + ":" + std::to_string(k);
                std::string outcome;
                try {
                    TThread::Synchronize([&] {
                        if (raise) throw std::runtime_error(mine);
                        outcome = mine;
                    });
                } catch (const std::runtime_error &e) {
                    outcome = raise ? e.what() : "";
                }
                if (outcome != mine) ++MixUps;
            }
            std::lock_guard<std::mutex> guard(loop_.lock);
            ++loop_.ended;
            loop_.changed.notify_all();
        }

    private:
        Loop &loop_;
        const int id_;
    };
    struct WakeCleared {
        ~WakeCleared() { TThread::SetWakeMainThread(nullptr); }
    } clearAtEnd;
    TThread::SetWakeMainThread(
        [](std::intptr_t context) noexcept {
            Loop &woken = *reinterpret_cast<Loop *>(context);
            std::lock_guard<std::mutex> guard(woken.lock);
            woken.woken = true;
            woken.changed.notify_all();
        },
        reinterpret_cast<std::intptr_t>(&loop));

    constexpr int Threads = 100;  // batches of up to a hundred, each caller woken through a tree of them
    std::vector<std::unique_ptr<HandsOff>> threads;
    for (int id = 0; id < Threads; ++id) threads.push_back(std::make_unique<HandsOff>(loop, id));
    for (auto &thread : threads) thread->Resume();

    threads.front()->WaitFor();
    std::unique_lock<std::mutex> guard(loop.lock);
    while (loop.ended < Threads) {
        ASSERT_TRUE(WaitUntil(guard, loop.changed, [&] { return loop.woken || loop.ended == Threads; }))
            << "a call waits for the main thread, which was never woken";
        loop.woken = false;
        guard.unlock();
        TThread::CheckSynchronize();
        guard.lock();
    }
    guard.unlock();

    for (auto &thread : threads) {
        thread->WaitFor();
        EXPECT_EQ(thread->MixUps, 0);
    }
}

TEST_F(TThreadTest, TerminateAndWaitForAllEndsEveryKindOfThread) {
    // Threads in the middle of Synchronize calls, plus one that was never started.
    class Chatty : public TThread {
    public:
        explicit Chatty(Tally &tally) : TThread(false), tally_(tally) { FreeOnTerminate = true; }
        ~Chatty() override { tally_.Count(tally_.destroyed); }

    protected:
        void Execute() override {
            while (!Terminated) TThread::Synchronize([] {});
        }

    private:
        Tally &tally_;
    };

    Tally tally;
    for (int i = 0; i < 10; ++i) new Chatty(tally);
    new Idle(tally);

    TThread::TerminateAndWaitForAll();

    EXPECT_EQ(tally.destroyed, 11);
    EXPECT_EQ(tally.executed, 0);
}

// A wake that could raise would leave its caller's queued call behind on a stack frame that is
// gone; only a function declared not to raise is taken.
static_assert(!std::is_convertible_v<void (*)(std::intptr_t), TThread::TWakeMainThread>);

TEST_F(TThreadTest, AThreadMadeWhileAllAreStoppingEndsAndIsNotWaitedForInVain) {
    // The thread is made, suspended, by a call that the stopping itself serves: nobody will ever
    // resume it, so unless it ends by itself the stopping waits for it for ever.
    class MakesOneAtTheEnd : public TThread {
    public:
        explicit MakesOneAtTheEnd(Tally &tally) : TThread(false), tally_(tally) { FreeOnTerminate = true; }

    protected:
        void Execute() override {
            while (!Terminated) std::this_thread::yield();
            TThread::Synchronize([this] { new Idle(tally_); });
        }

    private:
        Tally &tally_;
    };
    Tally tally;
    new MakesOneAtTheEnd(tally);

    TThread::TerminateAndWaitForAll();

    tally.WaitForDestroyed(1);
    EXPECT_EQ(tally.executed, 0);
}

TEST_F(TThreadTest, AThreadStillBeingBuiltWhenAllStopEndsOnlyOnceItIsWhole) {
    // Its constructor is held until the stopping has gone past it: started then, it would free
    // itself while the constructor still runs.
    struct Progress {
        std::mutex lock;  // guards entered and destroyedWhole
        std::condition_variable changed;
        bool entered = false;
        int destroyedWhole = -1;  // -1: not destroyed yet
    } progress;
    class HeldInItsConstructor : public TThread {
    public:
        HeldInItsConstructor(Progress &progress, const std::function<void()> &hold)
            : TThread(true), progress_(progress) {
            FreeOnTerminate = true;
            {
                std::lock_guard<std::mutex> guard(progress_.lock);
                progress_.entered = true;
                progress_.changed.notify_all();
            }
            hold();
            // Widens the window in which a premature start would free the object under us.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
            while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
            Whole = true;
        }
        ~HeldInItsConstructor() override {
            std::lock_guard<std::mutex> guard(progress_.lock);
            progress_.destroyedWhole = Whole ? 1 : 0;
            progress_.changed.notify_all();
        }

    protected:
        void Execute() override {}

    private:
        Progress &progress_;
        bool Whole = false;
    };
    class Builder : public TThread {
    public:
        explicit Builder(Progress &progress) : TThread(false), progress_(progress) { FreeOnTerminate = true; }

    protected:
        void Execute() override {
            new HeldInItsConstructor(progress_, [this] {
                while (!Terminated) std::this_thread::yield();
                TThreadRegistry::Instance().Running();  // its lock is held until every thread is told
            });
        }

    private:
        Progress &progress_;
    };
    new Builder(progress);
    {
        std::unique_lock<std::mutex> guard(progress.lock);
        ASSERT_TRUE(WaitUntil(guard, progress.changed, [&] { return progress.entered; }));
    }

    TThread::TerminateAndWaitForAll();

    std::unique_lock<std::mutex> guard(progress.lock);
    ASSERT_TRUE(WaitUntil(guard, progress.changed, [&] { return progress.destroyedWhole >= 0; }));
    EXPECT_EQ(progress.destroyedWhole, 1);
}
