#pragma once

#include "Guarded.h"
#include "TMonitor.h"

#include <atomic>
#include <cstdint>
#include <functional>

// The calls that other threads hand to the main thread to run there, and the main thread's ways
// of running them: from its message loop when woken, or while it waits for threads to end. There
// is one, made during static initialisation and never destroyed, as threads may still be leaving
// while the process exits.
class TSynchronizer {
public:
    static TSynchronizer &Instance();

    // From a thread other than the main thread: hands `call` over, and returns once `run(call)`
    // has run on the main thread; an exception it raised is raised again here.
    void RunOnMainThread(const void *call, void (*run)(const void *));
    // On the main thread: runs the calls that wait. Returns whether there were any.
    bool RunWaiting();
    // On the main thread: runs calls as they come until `done` holds. Whoever changes what `done`
    // reads calls Changed after the change.
    void ServeUntil(const std::function<bool()> &done);
    void Changed();

    // Called on a thread whose call finds none waiting before it, to wake the main thread; it
    // cannot raise, as that call is queued by then and must stay where it is until it has run.
    using Wake = void (*)(std::intptr_t context) noexcept;
    void SetWake(Wake wake, std::intptr_t context);
    long CallsMade() const { return callsMade_.load(std::memory_order_relaxed); }

private:
    struct Call;
    TSynchronizer() = default;
    bool Queue(Call *call);
    Call *TakeAll();

    // Waiting calls, added to without a lock: a hundred threads handing over lines would
    // otherwise queue up on one, and under Wine a contended lock spins.
    std::atomic<Call *> newest_{nullptr};  // linked through Call::next, newest first
    std::atomic<long> callsMade_{0};       // calls handed over since the start
    struct Waking {
        bool serving = false;  // the main thread sleeps on the monitor in ServeUntil
        Wake wake = nullptr;
        std::intptr_t context = 0;
    };
    Guarded<Waking, TMonitor> waking_;  // its monitor notified for ServeUntil
};
