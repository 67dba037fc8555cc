#include "TMonitor.h"

void TMonitor::lock() { native_.mutex.lock(); }

void TMonitor::unlock() { native_.mutex.unlock(); }

void TMonitor::Wait(std::unique_lock<TMonitor> &) {
    // The caller's guard keeps owning the mutex; this one only lends it to the condition.
    std::unique_lock<std::mutex> lent(native_.mutex, std::adopt_lock);
    native_.condition.wait(lent);
    lent.release();
}

void TMonitor::NotifyOne() { native_.condition.notify_one(); }

void TMonitor::NotifyAll() { native_.condition.notify_all(); }
