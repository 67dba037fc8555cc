/*
 * Keeps the set of live thread objects, a count of OS threads and a list of ended ones to join,
 * all behind one lock. Enter raises both set and count; Forget shrinks the set alone, and
 * OsThreadEnded lowers the count later, so Running still includes a thread whose object is gone.
 * Between StopAll and EndStopping, Enter returns true.
 */
#include "TThreadRegistry.h"

#include "Exception.h"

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
    // Insert and flag share one hold of the lock: a new thread is either walked by StopAll or told
    // here of the stopping.
    return threads_.With([thread](Threads &threads) {
        // Thrown before any change, so a refusal needs no Withdraw.
        if (threads.running >= MostOsThreads) throw Exception("Cannot create a thread: too many threads at once");
        threads.live.insert(thread);
        ++threads.running;
        return threads.stopping;
    });
}

void TThreadRegistry::Withdraw(TThread *thread) {
    threads_.With([thread](Threads &threads) {
        threads.live.erase(thread);
        --threads.running;
    });
}

void TThreadRegistry::Forget(TThread *thread, std::unique_ptr<OsThread> osThread) {
    threads_.With([&](Threads &threads) {
        threads.live.erase(thread);
        if (osThread) threads.Link(std::move(osThread));
    });
}

void TThreadRegistry::JoinLater(std::unique_ptr<OsThread> osThread) {
    threads_.With([&osThread](Threads &threads) { threads.Link(std::move(osThread)); });
}

void TThreadRegistry::Threads::Link(std::unique_ptr<OsThread> osThread) {
    // The old head moves first; overwriting it would destroy the list.
    osThread->next = std::move(ended);
    ended = std::move(osThread);
}

void TThreadRegistry::OsThreadEnded() {
    threads_.With([](Threads &threads) { --threads.running; });
}

int TThreadRegistry::Running() {
    return threads_.With([](Threads &threads) { return threads.running; });
}

void TThreadRegistry::JoinEnded() {
    // Joined outside the lock, which a self-freed thread still needs in OsThreadEnded before it
    // can end.
    std::unique_ptr<OsThread> ended = threads_.With([](Threads &threads) { return std::move(threads.ended); });
    while (ended) {
        ended->thread.Join();
        ended = std::move(ended->next);
    }
}

void TThreadRegistry::StopAll(const std::function<void(TThread &)> &stop) {
    threads_.With([&stop](Threads &threads) {
        threads.stopping = true;
        for (TThread *thread : threads.live) stop(*thread);
    });
}

void TThreadRegistry::EndStopping() {
    threads_.With([](Threads &threads) { threads.stopping = false; });
}
