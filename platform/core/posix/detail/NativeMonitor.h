#pragma once

#include <condition_variable>
#include <mutex>

// What a TMonitor is made of in standard C++.
struct NativeMonitor {
    std::mutex mutex;
    std::condition_variable condition;
};
