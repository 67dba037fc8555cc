#include "TSynchronizer.h"

#include <exception>
#include <mutex>
#include <tuple>
#include <utility>

namespace {

// Made during static initialisation, before any thread can hand over a call: threads racing to
// make it would wait in the C++ library's guard, which in the Windows build is winpthreads'.
[[maybe_unused]] const TSynchronizer &MadeAtStart = TSynchronizer::Instance();

// What a thread waits on while the main thread runs its call: made once for each thread, as a
// thread hands over one call at a time.
thread_local TMonitor Waiter;

}  // namespace

// One handed-over call, on its caller's stack until the main thread has run it.
struct TSynchronizer::Call {
    Call(const void *c, void (*r)(const void *)) : call(c), run(r) {}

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
    Call *next = nullptr;      // its neighbour in the queue
    TMonitor &waiter = Waiter;  // the caller's; guards error and done
    std::exception_ptr error;
    bool done = false;
};

TSynchronizer &TSynchronizer::Instance() {
    static TSynchronizer *synchronizer = new TSynchronizer;
    return *synchronizer;
}

void TSynchronizer::RunOnMainThread(const void *call, void (*run)(const void *)) {
    Call pending(call, run);
    callsMade_.fetch_add(1, std::memory_order_relaxed);
    // Only the first waiting call wakes the main thread; it takes all waiting calls at once.
    // A main thread asleep in ServeUntil is woken there, its message loop left alone.
    if (Queue(&pending)) {
        Wake wake = nullptr;
        std::intptr_t context = 0;
        {
            std::lock_guard<TMonitor> guard(monitor_);
            if (serving_) monitor_.NotifyAll();
            else std::tie(wake, context) = std::tie(wake_, wakeContext_);
        }
        if (wake) wake(context);
    }
    pending.Wait();
    if (pending.error) std::rethrow_exception(pending.error);
}

bool TSynchronizer::RunWaiting() {
    Call *pending = TakeAll();
    if (!pending) return false;
    do {
        Call *next = pending->next;  // read first: the caller may go as soon as its call finishes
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

void TSynchronizer::ServeUntil(const std::function<bool()> &done) {
    std::unique_lock<TMonitor> lock(monitor_);
    for (;;) {
        // Calls first, even once `done` holds: those queued while this thread slept below posted
        // no wake-up, so nothing else would run them.
        if (newest_.load(std::memory_order_acquire)) {
            lock.unlock();
            RunWaiting();
            lock.lock();
            continue;
        }
        if (done()) return;
        serving_ = true;
        monitor_.Wait(lock);
        serving_ = false;
    }
}

void TSynchronizer::Changed() {
    std::lock_guard<TMonitor> guard(monitor_);
    if (serving_) monitor_.NotifyAll();
}

void TSynchronizer::SetWake(Wake wake, std::intptr_t context) {
    std::lock_guard<TMonitor> guard(monitor_);
    wake_ = wake;
    wakeContext_ = context;
}

// Returns whether the queue was empty, that is whether this call has to wake the main thread.
bool TSynchronizer::Queue(Call *call) {
    // Once it is in, the main thread may relink the call at any time: read only `older` after.
    Call *older = newest_.load(std::memory_order_relaxed);
    do {
        call->next = older;
    } while (!newest_.compare_exchange_weak(older, call, std::memory_order_release, std::memory_order_relaxed));
    return older == nullptr;
}

// Every waiting call, linked oldest first.
TSynchronizer::Call *TSynchronizer::TakeAll() {
    Call *newest = newest_.exchange(nullptr, std::memory_order_acquire);
    Call *oldest = nullptr;
    while (newest) {
        Call *older = newest->next;
        newest->next = oldest;
        oldest = newest;
        newest = older;
    }
    return oldest;
}
