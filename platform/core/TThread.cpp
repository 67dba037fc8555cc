#include "TThread.h"

#include "Exception.h"
#include "FaultInjection.h"
#include "TMonitor.h"
#include "TSynchronizer.h"
#include "TThreadRegistry.h"

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// Set by operator new, taken by the TThread constructor of the object built in that block.
thread_local TThread::TStartWhenBuilt *PendingStart = nullptr;

// Says on stderr what ended a thread, as nothing else would hear of it.
void PrintFatal(const std::exception_ptr &fatal) {
    const char *what = "an exception of unknown type";
    std::string message;
    try {
        std::rethrow_exception(fatal);
    } catch (const Exception &e) {
        message = e.Message.ToStdString();
        what = message.c_str();
    } catch (const std::exception &e) {
        message = e.what();
        what = message.c_str();
    } catch (...) {
    }
    std::fprintf(stderr, "A thread ended by an exception: %s\n", what);
}

}  // namespace

struct TThread::State {
    enum class Phase { Suspended, Running, Finished };

    TMonitor monitor;                  // guards phase, runExecute, fatal; notified when phase changes
    Phase phase = Phase::Suspended;
    bool runExecute = false;
    std::exception_ptr fatal;
    // The OS thread, held here while it runs. At its end the registry takes it and joins it:
    // ThreadMain hands it over for an object that stays, the destructor for one that frees itself.
    std::thread thread;
    TStartWhenBuilt *starter = nullptr;  // constructing thread only, until the start
};

TThread::TStartWhenBuilt::TStartWhenBuilt() noexcept : block_(nullptr), size_(0), thread_(nullptr) {}

TThread::TStartWhenBuilt::~TStartWhenBuilt() {
    if (PendingStart == this) PendingStart = nullptr;
    if (TThread *thread = std::exchange(thread_, nullptr)) {
        thread->state_->starter = nullptr;  // before the start: the thread may free itself soon after
        thread->Start(true);
    }
}

void *TThread::operator new(std::size_t size, TStartWhenBuilt &&start) {
    void *block = ::operator new(size);
    start.block_ = block;
    start.size_ = size;
    PendingStart = &start;
    return block;
}

void TThread::operator delete(void *block) noexcept { ::operator delete(block); }

void TThread::operator delete(void *block, TStartWhenBuilt &&) noexcept { ::operator delete(block); }

TThread::TThread(bool CreateSuspended) : state_(std::make_unique<State>()) {
    TStartWhenBuilt *start = nullptr;
    if (!CreateSuspended) {
        start = std::exchange(PendingStart, nullptr);
        const auto *self = reinterpret_cast<const char *>(this);
        const auto *block = start ? static_cast<const char *>(start->block_) : nullptr;
        // Addresses of objects that need not be one are ordered by std::less alone.
        const std::less<const char *> before;
        if (!block || before(self, block) || !before(self, block + start->size_))
            throw Exception("A thread that starts running must be made with new");
    }

    TThreadRegistry::Instance().JoinEnded();
    FaultInjection::Hit(FaultInjection::Point::ThreadCreate);
    try {
        state_->thread = std::thread(&TThread::ThreadMain, this);
    } catch (const std::system_error &e) {
        throw Exception(AnsiString("Cannot create a thread: ") + e.what());
    }

    if (TThreadRegistry::Instance().Enter(this)) Terminated.value_ = true;
    if (start) {
        start->thread_ = this;
        state_->starter = start;
    }
}

TThread::~TThread() {
    State &c = *state_;
    if (c.starter) c.starter->thread_ = nullptr;  // a derived constructor raised: never start

    if (c.thread.get_id() == std::this_thread::get_id()) {
        // Freeing itself after Execute: a thread cannot join itself, so it leaves that to others.
        TThreadRegistry::Instance().JoinLater(std::move(c.thread));
        return;
    }
    // Deleted by its owner. Derived members are gone already, so an owner that deletes a running
    // thread must have waited for it; waiting here only keeps the thread from outliving the object.
    FreeOnTerminate = false;
    Terminate();
    Start(false);
    std::unique_lock<TMonitor> lock(c.monitor);
    c.monitor.Wait(lock, [&c] { return c.phase == State::Phase::Finished; });
}

void TThread::Start(bool runExecute) {
    State &c = *state_;
    std::lock_guard<TMonitor> guard(c.monitor);
    if (c.phase != State::Phase::Suspended) return;
    c.phase = State::Phase::Running;
    c.runExecute = runExecute;
    c.monitor.NotifyAll();
}

void TThread::Resume() { Start(true); }

void TThread::Terminate() { Terminated.value_.store(true, std::memory_order_release); }

void TThread::WaitFor() {
    State &c = *state_;
    const auto finished = [&c] {
        std::lock_guard<TMonitor> guard(c.monitor);
        if (c.phase == State::Phase::Suspended) throw Exception("WaitFor on a thread that was never started");
        return c.phase == State::Phase::Finished;
    };
    if (TThreadRegistry::Instance().OnMainThread()) {
        // The thread may be waiting in Synchronize for this very thread.
        TSynchronizer::Instance().ServeUntil(finished);
        return;
    }
    std::unique_lock<TMonitor> lock(c.monitor);
    if (c.phase == State::Phase::Suspended) throw Exception("WaitFor on a thread that was never started");
    c.monitor.Wait(lock, [&c] { return c.phase == State::Phase::Finished; });
}

std::exception_ptr TThread::FatalException() const {
    std::lock_guard<TMonitor> guard(state_->monitor);
    return state_->fatal;
}

void TThread::ThreadMain(TThread *self) {
    State &c = *self->state_;
    bool run = false;
    {
        std::unique_lock<TMonitor> lock(c.monitor);
        c.monitor.Wait(lock, [&c] { return c.phase != State::Phase::Suspended; });
        run = c.runExecute;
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
    registry.Leave(self, freeSelf ? std::thread() : std::move(c.thread));
    {
        std::lock_guard<TMonitor> guard(c.monitor);
        c.fatal = fatal;
        c.phase = State::Phase::Finished;
        c.monitor.NotifyAll();
    }
    // From here an owner may delete a thread that does not free itself; nothing below touches it.
    if (freeSelf) delete self;

    registry.Exited();
    TSynchronizer::Instance().Changed();
}

void TThread::HandToMainThread(const void *call, void (*run)(const void *)) {
    if (TThreadRegistry::Instance().OnMainThread()) run(call);
    else TSynchronizer::Instance().Hand(call, run);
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
    registry.StopAll([](TThread &thread) {
        thread.Terminate();
        thread.Start(false);
    });
    TSynchronizer::Instance().ServeUntil([&registry] { return registry.Running() == 0; });
    registry.JoinEnded();
    registry.EndStopping();
}
