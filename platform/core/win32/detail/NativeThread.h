#pragma once

#include "Budgets.h"

#include <thread>

// What a TOsThread is made of on Windows: a thread of the C++ library's, whose threads library
// (winpthreads) sets up its own record of the thread, which the C++ runtime's per-thread state
// uses, as it makes the thread, so a thread that cannot have it is refused whole. A thread made by
// the system's own call gets that record on first use instead, where memory that runs out can no
// longer be refused but crashes the process.
using NativeThreadId = std::thread::id;
struct NativeThread {
    std::thread thread;
};

// The most threads of the program's at once (Budgets.h says why).
constexpr int MostOsThreads = MostWindowsThreads;
