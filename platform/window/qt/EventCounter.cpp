/*
 * Wraps a kernel counter as a bare descriptor, which Make's caller owns and must close.
 */
#include "EventCounter.h"

#include "Exception.h"

#include <cstdint>

#include <sys/eventfd.h>
#include <unistd.h>

int EventCounter::Make() {
    // Non-blocking, so neither a full counter in Add nor an empty one in Drain stalls the calling
    // thread.
    const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) throw Exception("Cannot make an event counter for the window's thread");
    return fd;
}

void EventCounter::Add(int fd) noexcept {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t given = write(fd, &one, sizeof one);  // async-signal-safe
}

void EventCounter::Drain(int fd) {
    std::uint64_t count = 0;
    // One read takes the whole count and resets it to zero: after three adds, count is 3.
    [[maybe_unused]] const ssize_t taken = read(fd, &count, sizeof count);
}
