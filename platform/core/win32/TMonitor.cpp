#include "TMonitor.h"

void TMonitor::lock() { AcquireSRWLockExclusive(&native_.lock); }

void TMonitor::unlock() { ReleaseSRWLockExclusive(&native_.lock); }

void TMonitor::Wait(std::unique_lock<TMonitor> &) {
    // Without a time-out it returns only once woken, holding the lock again.
    SleepConditionVariableSRW(&native_.condition, &native_.lock, INFINITE, 0);
}

void TMonitor::NotifyOne() { WakeConditionVariable(&native_.condition); }

void TMonitor::NotifyAll() { WakeAllConditionVariable(&native_.condition); }
