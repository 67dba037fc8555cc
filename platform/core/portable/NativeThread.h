#pragma once

#include <pthread.h>

// What a TOsThread is made of on POSIX systems: the thread, and what it runs.
using NativeThreadId = pthread_t;
struct NativeThread {
    pthread_t thread{};
    void (*entry)(void *) = nullptr;
    void *argument = nullptr;
};
