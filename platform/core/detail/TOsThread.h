#pragma once

#include "NativeThread.h"

// The OS thread under one of the program's threads, with the stack its backend chooses for them
// (TOsThread.cpp); the toolkit's own threads keep the process's default.
class TOsThread {
public:
    using Id = NativeThreadId;

    TOsThread() = default;
    TOsThread(const TOsThread &) = delete;
    TOsThread &operator=(const TOsThread &) = delete;

    // Runs `entry(argument)` on a new OS thread, once. Raises std::system_error when the system
    // will not make one, or std::bad_alloc where the backend's bookkeeping has no memory.
    void Start(void (*entry)(void *), void *argument);
    // Waits for the thread's end and lets it go; once, from another thread.
    void Join();
    // Whether the calling thread is this one; from the thread itself or after Start has returned.
    bool IsCurrent() const noexcept;

    // The calling thread's identity, which IsCurrentId tells again; for any thread, made here or not.
    static Id CurrentId() noexcept;
    static bool IsCurrentId(Id id) noexcept;

private:
    NativeThread native_;
};
