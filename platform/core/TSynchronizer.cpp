#include "TSynchronizer.h"

#include <exception>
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

// One handed-over call, on its caller's stack until the main thread has run it and its caller
// has been woken.
struct TSynchronizer::Call {
    Call(const void *c, void (*r)(const void *)) : call(c), run(r) {}

    // Finishing one call wakes that caller alone.
    void Finish() {
        auto finished = done.Hold();
        *finished = true;
        finished.NotifyOne();  // under the lock: once it is released the caller may be gone
    }
    void Wait() {
        done.Hold().Wait([](bool finished) { return finished; });
    }

    const void *call;  // the caller's callable, and how to run it
    void (*run)(const void *);
    Call *next = nullptr;       // its neighbour in the queue
    Guarded<bool, TMonitor &> done{Waiter};  // under the caller's monitor
    // Set by the main thread before the call is finished, read by its caller after: what the call
    // raised, and the calls of its batch whose callers this caller finishes once it is woken.
    std::exception_ptr error;
    Call *then[2] = {nullptr, nullptr};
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
            auto waking = waking_.Hold();
            if (waking->serving) waking.NotifyAll();
            else std::tie(wake, context) = std::tie(waking->wake, waking->context);
        }
        if (wake) wake(context);
    }
    pending.Wait();
    for (Call *next : pending.then)
        if (next) next->Finish();
    if (pending.error) std::rethrow_exception(pending.error);
}

bool TSynchronizer::RunWaiting() {
    Call *first = TakeAll();
    if (!first) return false;
    // Each caller is woken with a lock and a wake of its own. The main thread wakes the first two
    // of a batch, and each caller, once woken, two more: a hundred callers are woken in six rounds,
    // most of them by each other, and not one after another by the main thread. So the batch runs
    // whole first, and the tree is linked as it runs: call k is finished by call (k - 2) / 2.
    Call *parent = first;
    int index = 0;
    for (Call *pending = first; pending; pending = pending->next, ++index) {
        try {
            pending->run(pending->call);
        } catch (...) {
            pending->error = std::current_exception();
        }
        if (index < 2) continue;
        parent->then[index % 2] = pending;
        if (index % 2 == 1) parent = parent->next;
    }
    Call *second = first->next;  // read first: the first caller may go as soon as it is finished
    first->Finish();
    if (second) second->Finish();
    return true;
}

void TSynchronizer::ServeUntil(const std::function<bool()> &done) {
    auto waking = waking_.Hold();
    for (;;) {
        // Calls first, even once `done` holds: those queued while this thread slept below posted
        // no wake-up, so nothing else would run them.
        if (newest_.load(std::memory_order_acquire)) {
            waking.Unlocked([this] { RunWaiting(); });
            continue;
        }
        if (done()) return;
        waking->serving = true;
        waking.Wait();
        waking->serving = false;
    }
}

void TSynchronizer::Changed() {
    auto waking = waking_.Hold();
    if (waking->serving) waking.NotifyAll();
}

void TSynchronizer::SetWake(Wake wake, std::intptr_t context) {
    waking_.With([wake, context](Waking &waking) {
        waking.wake = wake;
        waking.context = context;
    });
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
