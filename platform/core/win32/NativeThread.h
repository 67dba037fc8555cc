#pragma once

#include <thread>

// What a TOsThread is made of on Windows: a thread of the C++ library's, whose threads library
// (winpthreads) sets up its own record of the thread, which the C++ runtime's per-thread state
// uses, as it makes the thread, so a thread that cannot have it is refused whole. A thread made by
// the system's own call gets that record on first use instead, which under memory pressure
// crashed (300+300 quick clicks under Wine).
using NativeThreadId = std::thread::id;
struct NativeThread {
    std::thread thread;
};

// The most threads of the program's at once. A 32-bit process under Wine holds some 1,920 threads
// whatever their stacks (Wine's own blocks for each fill the address space), and once that is full
// the system's own code fails where it cannot cope: so beyond this a thread is refused.
constexpr int MostOsThreads = 1500;
