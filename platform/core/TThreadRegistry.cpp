/*
 * Keeps one record, under a single lock, of thread objects and their OS threads. Enter puts a
 * thread in live_ and counts it in running_; Withdraw undoes both at once, while a thread that ran
 * leaves live_ through Forget and the count through OsThreadEnded. Ended OS threads gather in
 * ended_ until JoinEnded empties it.
 */
#include "TThreadRegistry.h"

#include "Exception.h"

#include <mutex>
#include <utility>

namespace {

// Made here at the latest, during static initialisation: the main thread is the one that runs it.
[[maybe_unused]] const TThreadRegistry &MadeAtStart = TThreadRegistry::Instance();

}  // namespace

TThreadRegistry &TThreadRegistry::Instance() {
    static TThreadRegistry *registry = new TThreadRegistry;
    return *registry;
}

TThreadRegistry::TThreadRegistry() : mainThread_(TOsThread::CurrentId()) {}

bool TThreadRegistry::Enter(TThread *thread) {
    std::lock_guard<TMonitor> guard(monitor_);
    // Raised before anything is recorded, so a refused thread needs no Withdraw.
    if (running_ >= MostOsThreads) throw Exception("Cannot create a thread: too many threads at once");
    live_.insert(thread);
    ++running_;
    // Read under the lock that covers the insert: a thread is either seen by StopAll's walk or
    // told here to stop.
    return stopping_;
}

void TThreadRegistry::Withdraw(TThread *thread) {
    std::lock_guard<TMonitor> guard(monitor_);
    live_.erase(thread);
    --running_;
}

void TThreadRegistry::Forget(TThread *thread, std::unique_ptr<OsThread> osThread) {
    std::lock_guard<TMonitor> guard(monitor_);
    live_.erase(thread);
    if (osThread) Link(std::move(osThread));
}

void TThreadRegistry::JoinLater(std::unique_ptr<OsThread> osThread) {
    std::lock_guard<TMonitor> guard(monitor_);
    Link(std::move(osThread));
}

void TThreadRegistry::Link(std::unique_ptr<OsThread> osThread) {
    osThread->next = std::move(ended_);
    ended_ = std::move(osThread);
}

void TThreadRegistry::OsThreadEnded() {
    std::lock_guard<TMonitor> guard(monitor_);
    --running_;
}

int TThreadRegistry::Running() {
    std::lock_guard<TMonitor> guard(monitor_);
    return running_;
}

void TThreadRegistry::JoinEnded() {
    std::unique_ptr<OsThread> ended;
    {
        std::lock_guard<TMonitor> guard(monitor_);
        // Joined outside the lock, since a thread still on its way out needs it for OsThreadEnded.
        ended = std::move(ended_);
    }
    while (ended) {
        ended->thread.Join();
        ended = std::move(ended->next);
    }
}

void TThreadRegistry::StopAll(const std::function<void(TThread &)> &stop) {
    std::lock_guard<TMonitor> guard(monitor_);
    stopping_ = true;
    // `stop` must not call back into the registry: the monitor cannot be entered twice.
    for (TThread *thread : live_) stop(*thread);
}

void TThreadRegistry::EndStopping() {
    std::lock_guard<TMonitor> guard(monitor_);
    stopping_ = false;
}
