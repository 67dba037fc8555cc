#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Waits on `changed` until `ready` holds. The deadline is a guard against a hang, never a means of
// synchronising: a test that reaches it has failed.
template <class Predicate>
bool WaitUntil(std::unique_lock<std::mutex> &lock, std::condition_variable &changed, Predicate ready) {
    return changed.wait_for(lock, std::chrono::seconds(60), ready);
}
