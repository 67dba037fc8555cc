#pragma once

#include "RequireMainThread.h"

#include <memory>
#include <utility>

// Owns what only the main thread, the window's thread, may touch: every access through it checks
// the thread it is made on.
template <class T>
class TMainThreadOnly {
public:
    explicit TMainThreadOnly(std::unique_ptr<T> held) : held_(std::move(held)) {}

    T *operator->() const {
        RequireMainThread("A window's control");
        return held_.get();
    }
    T &operator*() const { return *operator->(); }

private:
    std::unique_ptr<T> held_;
};
