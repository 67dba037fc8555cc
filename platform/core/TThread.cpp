#include "TThread.h"

#include "Exception.h"
#include "FaultPoints.h"
#include "Guarded.h"
#include "TMonitor.h"
#include "TSynchronizer.h"
#include "TThreadRegistry.h"

#include <cstdio>
#include <functional>
#include <new>
#include <system_error>
#include <utility>

namespace {

// Set by operator new, taken by the TThread constructor of the object built in that block.
thread_local TThread::TStartWhenBuilt *PendingStart = nullptr;

// Says on stderr what ended a thread, as nothing else would hear of it. Copies nothing: the
// exception may well be that memory ran out.
void PrintFatal(const std::exception_ptr &fatal) noexcept {
    constexpr const char *Intro = "A thread ended by an exception: %s\n";
    try {
        std::rethrow_exception(fatal);
    } catch (const Exception &e) {
        std::fprintf(stderr, Intro, e.Message.c_str());
    } catch (const std::exception &e) {
        std::fprintf(stderr, Intro, e.what());
    } catch (...) {
        std::fprintf(stderr, Intro, "an exception of unknown type");
    }
}

[[noreturn]] void OutOfMemory() { throw Exception("Cannot create a thread: out of memory"); }

}  // namespace

struct TThread::State {
    enum class Phase { Suspended, Running, Finished };

    struct Life {
        Phase phase = Phase::Suspended;
        bool runExecute = false;
        bool built = false;            // the new-expression that made the object is complete
        bool resumeWhenBuilt = false;  // a Resume came before that
        bool stopRequested = false;    // TerminateAndWaitForAll wants it ended, once built
        std::exception_ptr fatal;
    };
    using Held = Guarded<Life, TMonitor>::Locked;

    Guarded<Life, TMonitor> life;  // its monitor notified when phase changes
    // The OS thread, held here while it runs. At its end the registry takes it and joins it:
    // ThreadMain hands it over for an object that stays, the destructor for one that frees itself.
    std::unique_ptr<TThreadRegistry::OsThread> os;
    TStartWhenBuilt *starter = nullptr;  // constructing thread only, until built

    static void Start(Held &life, bool run) {
        if (life->phase != Phase::Suspended) return;
        life->phase = Phase::Running;
        life->runExecute = run;
        life.NotifyAll();
    }
};

TThread::TStartWhenBuilt::TStartWhenBuilt() noexcept : block_(nullptr), size_(0), thread_(nullptr), run_(false) {}

TThread::TStartWhenBuilt::~TStartWhenBuilt() {
    if (PendingStart == this) PendingStart = nullptr;
    if (TThread *thread = std::exchange(thread_, nullptr)) thread->Built(run_);
}

void *TThread::operator new(std::size_t size, TStartWhenBuilt &&start) {
    void *block = nullptr;
    try {
        block = ::operator new(size);
    } catch (const std::bad_alloc &) {
        OutOfMemory();
    }
    start.block_ = block;
    start.size_ = size;
    PendingStart = &start;
    return block;
}

void TThread::operator delete(void *block) noexcept { ::operator delete(block); }

void TThread::operator delete(void *block, TStartWhenBuilt &&) noexcept { ::operator delete(block); }

TThread::TThread(bool CreateSuspended) : state_(new (std::nothrow) State) {
    if (!state_) OutOfMemory();
    // The new-expression this object is being made by, if it is made by one.
    TStartWhenBuilt *start = PendingStart;
    {
        const auto *self = reinterpret_cast<const char *>(this);
        const auto *block = start ? static_cast<const char *>(start->block_) : nullptr;
        // Addresses of objects that need not be one are ordered by std::less alone.
        const std::less<const char *> before;
        if (!block || before(self, block) || !before(self, block + start->size_)) start = nullptr;
        else PendingStart = nullptr;
    }
    if (!start && !CreateSuspended) throw Exception("A thread that starts running must be made with new");

    TThreadRegistry &registry = TThreadRegistry::Instance();
    registry.JoinEnded();
    FaultInjection::Hit(FaultInjection::Point::ThreadCreate);
    State &c = *state_;
    c.os.reset(new (std::nothrow) TThreadRegistry::OsThread);
    if (!c.os) OutOfMemory();
    bool stopping = false;
    try {
        stopping = registry.Enter(this);
    } catch (const std::bad_alloc &) {
        OutOfMemory();
    }
    if (stopping) {
        Terminated.value_ = true;
        c.life.With([](State::Life &life) { life.stopRequested = true; });
    }
    try {
        c.os->thread.Start([](void *self) { ThreadMain(static_cast<TThread *>(self)); }, this);
    } catch (const std::exception &e) {  // std::system_error, or std::bad_alloc
        registry.Withdraw(this);
        TSynchronizer::Instance().Changed();
        throw Exception(AnsiString("Cannot create a thread: ") + e.what());
    }

    if (start) {
        start->thread_ = this;
        start->run_ = !CreateSuspended;
        c.starter = start;
    } else {
        Built(false);  // not made with new: it cannot free itself, so an early end harms nothing
    }
}

TThread::~TThread() {
    State &c = *state_;
    if (c.starter) c.starter->thread_ = nullptr;  // a derived constructor raised: never start

    if (c.os && c.os->thread.IsCurrent()) {
        // Freeing itself after Execute: a thread cannot join itself, so it leaves that to others.
        TThreadRegistry::Instance().JoinLater(std::move(c.os));
        return;
    }
    // Deleted by its owner. Derived members are gone already, so an owner that deletes a running
    // thread must have waited for it; waiting here only keeps the thread from outliving the object.
    FreeOnTerminate = false;
    Terminate();
    Start(false);
    c.life.Hold().Wait([](const State::Life &life) { return life.phase == State::Phase::Finished; });
}

void TThread::Start(bool runExecute) {
    State::Held life = state_->life.Hold();
    State::Start(life, runExecute);
}

void TThread::Built(bool run) {
    State &c = *state_;
    State::Held life = c.life.Hold();
    c.starter = nullptr;
    life->built = true;
    if (life->stopRequested) State::Start(life, false);
    else if (run || life->resumeWhenBuilt) State::Start(life, true);
}

void TThread::StopSoon() {
    Terminate();
    State::Held life = state_->life.Hold();
    life->stopRequested = true;
    // One still being built may free itself as soon as it runs: Built starts it instead.
    if (life->built) State::Start(life, false);
}

void TThread::Resume() {
    State::Held life = state_->life.Hold();
    // From a constructor, or on the new-expression's own result: Execute would run on an object
    // still being built, and one that frees itself could be gone before Built reaches it.
    if (!life->built) life->resumeWhenBuilt = true;
    else State::Start(life, true);
}

void TThread::Terminate() { Terminated.value_.store(true, std::memory_order_release); }

void TThread::WaitFor() {
    State &c = *state_;
    const auto finished = [&c] {
        return c.life.With([](const State::Life &life) {
            if (life.phase == State::Phase::Suspended) throw Exception("WaitFor on a thread that was never started");
            return life.phase == State::Phase::Finished;
        });
    };
    if (TThreadRegistry::Instance().OnMainThread()) {
        // The thread may be waiting in Synchronize for this very thread.
        TSynchronizer::Instance().ServeUntil(finished);
        return;
    }
    State::Held life = c.life.Hold();
    if (life->phase == State::Phase::Suspended) throw Exception("WaitFor on a thread that was never started");
    life.Wait([](const State::Life &held) { return held.phase == State::Phase::Finished; });
}

std::exception_ptr TThread::FatalException() const {
    return state_->life.With([](const State::Life &life) { return life.fatal; });
}

void TThread::ThreadMain(TThread *self) {
    State &c = *self->state_;
    bool run = false;
    {
        State::Held life = c.life.Hold();
        life.Wait([](const State::Life &held) { return held.phase != State::Phase::Suspended; });
        run = life->runExecute;
    }

    std::exception_ptr fatal;
    if (run) {
        try {
            self->Execute();
        } catch (...) {
            // Ends this thread only, never the process.
            fatal = std::current_exception();
            PrintFatal(fatal);
        }
    }
    const bool freeSelf = self->FreeOnTerminate.load();

    TThreadRegistry &registry = TThreadRegistry::Instance();
    // Before the object can go, as TerminateAndWaitForAll walks the live threads. An object that
    // stays may be deleted as soon as it is Finished, so its OS thread is handed over now.
    registry.Forget(self, freeSelf ? nullptr : std::move(c.os));
    {
        State::Held life = c.life.Hold();
        life->fatal = fatal;
        life->phase = State::Phase::Finished;
        life.NotifyAll();
    }
    // From here an owner may delete a thread that does not free itself; nothing below touches it.
    if (freeSelf) delete self;

    registry.OsThreadEnded();
    TSynchronizer::Instance().Changed();
}

void TThread::RunOnMainThread(const void *call, void (*run)(const void *)) {
    if (TThreadRegistry::Instance().OnMainThread()) run(call);
    else TSynchronizer::Instance().RunOnMainThread(call, run);
}

bool TThread::CheckSynchronize() {
    return TThreadRegistry::Instance().OnMainThread() && TSynchronizer::Instance().RunWaiting();
}

void TThread::SetWakeMainThread(TWakeMainThread wake, std::intptr_t context) {
    TSynchronizer::Instance().SetWake(wake, context);
}

long TThread::SynchronizeCalls() { return TSynchronizer::Instance().CallsMade(); }

void TThread::TerminateAndWaitForAll() {
    TThreadRegistry &registry = TThreadRegistry::Instance();
    // Order matters. First every thread is told to stop, so that none begins another pass, and
    // suspended threads are started with nothing to run, since they could never end otherwise.
    // Then the main thread waits for all of them while serving their Synchronize calls: a thread
    // blocked in one can only end after its call has run here. Last, self-freed threads are joined.
    registry.StopAll([](TThread &thread) { thread.StopSoon(); });
    TSynchronizer::Instance().ServeUntil([&registry] { return registry.Running() == 0; });
    registry.JoinEnded();
    registry.EndStopping();
}
