#pragma once

#include <windows.h>

// What a TMonitor is made of on Windows: a slim reader/writer lock, taken exclusively only, and a
// condition variable. Both start as all zeros and need no freeing, so a monitor costs nothing to
// make or drop, even as a thread_local.
struct NativeMonitor {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE condition = CONDITION_VARIABLE_INIT;
};
