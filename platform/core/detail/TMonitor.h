#pragma once

#include "NativeMonitor.h"

#include <mutex>

// A lock with one condition on it, for the thread layer's own waits. Each backend builds it from
// what its system does best: on Windows the system's slim lock and condition variable, since the
// C++ library there sets up every condition variable under one process-wide spin lock.
// Lockable, so std::lock_guard and std::unique_lock hold it.
class TMonitor {
public:
    void lock();
    void unlock();

    // Releases `held` (which holds this monitor), sleeps until notified, possibly spuriously, and
    // takes it again.
    void Wait(std::unique_lock<TMonitor> &held);
    template <class Predicate>
    void Wait(std::unique_lock<TMonitor> &held, Predicate ready) {
        while (!ready()) Wait(held);
    }
    void NotifyOne();
    void NotifyAll();

private:
    NativeMonitor native_;
};
