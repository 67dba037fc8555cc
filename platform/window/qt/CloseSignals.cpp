/*
 * One handler serves the caught signals: the flag Handed decides whether it ends the process or
 * adds to an eventfd, which must exist before the flag is set.
 */
#include "CloseSignals.h"

#include "ProcessEnd.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

// Set before the handlers are installed and never changed after.
int Counter = -1;
std::atomic<bool> Handed{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

void OnCloseSignal(int) {
    if (!Handed.load()) EndProcessAtOnce(EXIT_SUCCESS);
    // An eventfd accepts no write shorter than eight bytes, hence the 64-bit type.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t given = write(Counter, &one, sizeof one);  // async-signal-safe
}

}  // namespace

void CloseSignals::Catch() {
    Counter = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigset_t caught;
    sigemptyset(&caught);
    for (int signal : Signals) {
        struct sigaction inherited {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
        // A signal skipped above stays out of this set, so its inherited blocking is left alone.
        sigaddset(&caught, signal);
    }
    sigprocmask(SIG_UNBLOCK, &caught, nullptr);
}

int CloseSignals::HandToWindowThread() {
    // At -1 the flag stays false, so the handler never reaches its write.
    if (Counter >= 0) Handed.store(true);
    return Counter;
}
