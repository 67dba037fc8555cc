#include "TThread.h"

#include "Exception.h"
#include "FaultInjection.h"
#include "TMonitor.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Set by operator new, taken by the TThread constructor of the object built in that block.
thread_local TThread::TStartWhenBuilt *PendingStart = nullptr;

// What a thread waits on while the main thread runs its Synchronize call: made once for each
// thread, as a thread waits for one call at a time.
thread_local TMonitor SynchronizeWaiter;

// One Synchronize call, on its caller's stack, queued in the registry until the main thread runs it.
struct SyncCall {
    SyncCall(const void *c, void (*r)(const void *)) : call(c), run(r) {}

    // Finishing one call wakes that caller alone.
    void Finish(std::exception_ptr raised) {
        std::lock_guard<TMonitor> guard(waiter);
        error = std::move(raised);
        done = true;
        waiter.NotifyOne();  // under the lock: once it is released the caller may be gone
    }
    void Wait() {
        std::unique_lock<TMonitor> guard(waiter);
        waiter.Wait(guard, [this] { return done; });
    }

    const void *call;  // the caller's callable, and how to run it
    void (*run)(const void *);
    SyncCall *next = nullptr;             // its neighbour in the CallQueue
    TMonitor &waiter = SynchronizeWaiter;  // the caller's; guards error and done
    std::exception_ptr error;
    bool done = false;
};

// The Synchronize calls waiting for the main thread. Callers add theirs without a lock: a hundred
// threads handing over lines would otherwise queue up on one, and under Wine a contended lock
// spins. The main thread takes all of them at once.
class CallQueue {
public:
    // Returns whether the queue was empty, that is whether this call has to wake the main thread.
    bool Add(SyncCall *call) {
        // Once it is in, the main thread may relink the call at any time: read only `older` after.
        SyncCall *older = newest_.load(std::memory_order_relaxed);
        do {
            call->next = older;
        } while (!newest_.compare_exchange_weak(older, call, std::memory_order_release, std::memory_order_relaxed));
        return older == nullptr;
    }
    bool Empty() const { return newest_.load(std::memory_order_acquire) == nullptr; }
    // Every waiting call, linked oldest first.
    SyncCall *TakeAll() {
        SyncCall *newest = newest_.exchange(nullptr, std::memory_order_acquire);
        SyncCall *oldest = nullptr;
        while (newest) {
            SyncCall *older = newest->next;
            newest->next = oldest;
            oldest = newest;
            newest = older;
        }
        return oldest;
    }

private:
    std::atomic<SyncCall *> newest_{nullptr};  // linked through SyncCall::next, newest first
};

struct Registry {
    const std::thread::id mainThread = std::this_thread::get_id();
    CallQueue calls;                   // Synchronize calls waiting for the main thread
    std::atomic<long> callsMade{0};    // Synchronize calls handed over since the start
    TMonitor monitor;                  // guards every field below; notified when a thread has ended,
                                       // or a call waits while the main thread sleeps in it (serving)
    std::set<TThread *> live;          // threads whose OS thread may still run Execute
    int running = 0;                   // OS threads not yet out of ThreadMain
    bool stopping = false;             // TerminateAndWaitForAll is under way: new threads are born terminated
    bool serving = false;              // the main thread waits on the monitor for calls or ended threads
    std::vector<std::thread> ended;    // threads of objects that freed themselves, to be joined
    std::function<void()> wake;
};

// Made on first use, on the main thread (the program-wide objects make the first thread), and
// never destroyed: threads may still be leaving ThreadMain while the process exits.
Registry &TheRegistry() {
    static Registry *registry = new Registry;
    return *registry;
}

bool OnMainThread() { return std::this_thread::get_id() == TheRegistry().mainThread; }

void JoinEnded() {
    Registry &r = TheRegistry();
    std::vector<std::thread> ended;
    {
        std::lock_guard<TMonitor> guard(r.monitor);
        ended.swap(r.ended);
    }
    for (std::thread &thread : ended) thread.join();
}

// On the main thread: serves Synchronize calls until `done` (read under the registry's lock) holds.
void ServeSynchronizeUntil(const std::function<bool()> &done) {
    Registry &r = TheRegistry();
    std::unique_lock<TMonitor> lock(r.monitor);
    for (;;) {
        // Calls first, even once `done` holds: those queued while this thread slept below posted
        // no wake-up, so nothing else would run them.
        if (!r.calls.Empty()) {
            lock.unlock();
            TThread::CheckSynchronize();
            lock.lock();
            continue;
        }
        if (done()) return;
        r.serving = true;
        r.monitor.Wait(lock);
        r.serving = false;
    }
}

void Report(const std::exception_ptr &fatal) {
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

struct TThread::Control {
    enum class Phase { Suspended, Running, Finished };

    TMonitor monitor;                  // guards phase, runExecute, fatal; notified when phase changes
    Phase phase = Phase::Suspended;
    bool runExecute = false;
    std::exception_ptr fatal;
    std::thread thread;
    TStartWhenBuilt *starter = nullptr;  // constructing thread only, until the start
};

TThread::TStartWhenBuilt::TStartWhenBuilt() noexcept : block_(nullptr), size_(0), thread_(nullptr) {}

TThread::TStartWhenBuilt::~TStartWhenBuilt() {
    if (PendingStart == this) PendingStart = nullptr;
    if (TThread *thread = std::exchange(thread_, nullptr)) {
        thread->control_->starter = nullptr;  // before the start: the thread may free itself soon after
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

TThread::TThread(bool CreateSuspended) : control_(std::make_unique<Control>()) {
    TStartWhenBuilt *start = nullptr;
    if (!CreateSuspended) {
        start = std::exchange(PendingStart, nullptr);
        const auto *self = reinterpret_cast<const char *>(this);
        const auto *block = start ? static_cast<const char *>(start->block_) : nullptr;
        if (!block || self < block || self >= block + start->size_)
            throw Exception("A thread that starts running must be made with new");
    }

    JoinEnded();
    FaultInjection::Hit(FaultInjection::Point::ThreadCreate);
    try {
        control_->thread = std::thread(&TThread::ThreadMain, this);
    } catch (const std::system_error &e) {
        throw Exception(AnsiString("Cannot create a thread: ") + e.what());
    }

    Registry &r = TheRegistry();
    {
        std::lock_guard<TMonitor> guard(r.monitor);
        r.live.insert(this);
        ++r.running;
        if (r.stopping) Terminated.value_ = true;
    }
    if (start) {
        start->thread_ = this;
        control_->starter = start;
    }
}

TThread::~TThread() {
    Control &c = *control_;
    if (c.starter) c.starter->thread_ = nullptr;  // a derived constructor raised: never start

    if (c.thread.get_id() == std::this_thread::get_id()) {
        // Freeing itself after Execute: a thread cannot join itself, so it leaves that to others.
        Registry &r = TheRegistry();
        std::lock_guard<TMonitor> guard(r.monitor);
        r.ended.push_back(std::move(c.thread));
        return;
    }
    // Deleted by its owner. Derived members are gone already, so an owner that deletes a running
    // thread must have waited for it; waiting here only keeps the thread from outliving the object.
    FreeOnTerminate = false;
    Terminate();
    Start(false);
    std::unique_lock<TMonitor> lock(c.monitor);
    c.monitor.Wait(lock, [&c] { return c.phase == Control::Phase::Finished; });
}

void TThread::Start(bool runExecute) {
    Control &c = *control_;
    std::lock_guard<TMonitor> guard(c.monitor);
    if (c.phase != Control::Phase::Suspended) return;
    c.phase = Control::Phase::Running;
    c.runExecute = runExecute;
    c.monitor.NotifyAll();
}

void TThread::Resume() { Start(true); }

void TThread::Terminate() { Terminated.value_.store(true, std::memory_order_release); }

void TThread::WaitFor() {
    Control &c = *control_;
    const auto finished = [&c] {
        std::lock_guard<TMonitor> guard(c.monitor);
        if (c.phase == Control::Phase::Suspended) throw Exception("WaitFor on a thread that was never started");
        return c.phase == Control::Phase::Finished;
    };
    if (OnMainThread()) {
        // The thread may be waiting in Synchronize for this very thread.
        ServeSynchronizeUntil(finished);
        return;
    }
    std::unique_lock<TMonitor> lock(c.monitor);
    if (c.phase == Control::Phase::Suspended) throw Exception("WaitFor on a thread that was never started");
    c.monitor.Wait(lock, [&c] { return c.phase == Control::Phase::Finished; });
}

std::exception_ptr TThread::FatalException() const {
    std::lock_guard<TMonitor> guard(control_->monitor);
    return control_->fatal;
}

void TThread::ThreadMain(TThread *self) {
    Control &c = *self->control_;
    bool run = false;
    {
        std::unique_lock<TMonitor> lock(c.monitor);
        c.monitor.Wait(lock, [&c] { return c.phase != Control::Phase::Suspended; });
        run = c.runExecute;
    }

    std::exception_ptr fatal;
    if (run) {
        try {
            self->Execute();
        } catch (...) {
            // Ends this thread only, never the process.
            fatal = std::current_exception();
            Report(fatal);
        }
    }
    const bool freeSelf = self->FreeOnTerminate.load();

    Registry &r = TheRegistry();
    {
        std::lock_guard<TMonitor> guard(r.monitor);
        r.live.erase(self);  // before the object can go: TerminateAndWaitForAll walks this set
        // An object that stays may be deleted as soon as it is Finished: hand the OS thread over.
        if (!freeSelf) r.ended.push_back(std::move(c.thread));
    }
    {
        std::lock_guard<TMonitor> guard(c.monitor);
        c.fatal = fatal;
        c.phase = Control::Phase::Finished;
        c.monitor.NotifyAll();
    }
    // From here an owner may delete a thread that does not free itself; nothing below touches it.
    if (freeSelf) delete self;

    std::lock_guard<TMonitor> guard(r.monitor);
    --r.running;
    r.monitor.NotifyAll();
}

void TThread::HandToMainThread(const void *call, void (*run)(const void *)) {
    if (OnMainThread()) {
        run(call);
        return;
    }
    Registry &r = TheRegistry();
    SyncCall pending(call, run);
    r.callsMade.fetch_add(1, std::memory_order_relaxed);
    // Only the first waiting call wakes the main thread; it takes all waiting calls at once.
    // A main thread asleep on the registry is woken there, its message loop left alone.
    if (r.calls.Add(&pending)) {
        std::function<void()> wake;
        {
            std::lock_guard<TMonitor> guard(r.monitor);
            if (r.serving) r.monitor.NotifyAll();
            else wake = r.wake;
        }
        if (wake) wake();
    }
    pending.Wait();
    if (pending.error) std::rethrow_exception(pending.error);
}

bool TThread::CheckSynchronize() {
    if (!OnMainThread()) return false;
    SyncCall *pending = TheRegistry().calls.TakeAll();
    if (!pending) return false;
    do {
        SyncCall *next = pending->next;  // read first: the caller may go as soon as its call finishes
        std::exception_ptr raised;
        try {
            pending->run(pending->call);
        } catch (...) {
            raised = std::current_exception();
        }
        pending->Finish(std::move(raised));
        pending = next;
    } while (pending);
    return true;
}

void TThread::SetWakeMainThread(std::function<void()> wake) {
    Registry &r = TheRegistry();
    std::lock_guard<TMonitor> guard(r.monitor);
    r.wake = std::move(wake);
}

long TThread::SynchronizeCalls() {
    return TheRegistry().callsMade.load(std::memory_order_relaxed);
}

void TThread::TerminateAndWaitForAll() {
    Registry &r = TheRegistry();
    // Order matters. First every thread is told to stop, so that none begins another pass, and
    // suspended threads are started with nothing to run, since they could never end otherwise.
    // Then the main thread waits for all of them while serving their Synchronize calls: a thread
    // blocked in one can only end after its call has run here. Last, self-freed threads are joined.
    {
        std::lock_guard<TMonitor> guard(r.monitor);
        r.stopping = true;
        for (TThread *thread : r.live) {
            thread->Terminate();
            thread->Start(false);
        }
    }
    ServeSynchronizeUntil([&r] { return r.running == 0; });
    JoinEnded();
    std::lock_guard<TMonitor> guard(r.monitor);
    r.stopping = false;  // all have ended: threads made from now on run as usual
}
