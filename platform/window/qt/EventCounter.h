#pragma once

// A kernel event counter (eventfd): other threads, and signal handlers, add to it without a lock
// or a Qt object of their own, and any number of additions fold into one wake of the window's
// thread, which watches it.
class EventCounter {
public:
    // A new counter's descriptor; raises Exception when none can be made.
    static int Make();
    // Adds one; fails only when the counter is full, a wake then being pending anyway.
    static void Add(int fd) noexcept;
    // Takes what it holds; does nothing when it is empty.
    static void Drain(int fd);
};
