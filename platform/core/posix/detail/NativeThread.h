#pragma once

#include <limits>

#include <pthread.h>

// What a TOsThread is made of on POSIX systems: the thread, and what it runs.
using NativeThreadId = pthread_t;
struct NativeThread {
    pthread_t thread{};
    void (*entry)(void *) = nullptr;
    void *argument = nullptr;
};

// The most threads of the program's at once: none but the system's own limits.
constexpr int MostOsThreads = std::numeric_limits<int>::max();
