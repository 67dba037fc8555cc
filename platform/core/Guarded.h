#pragma once

#include <mutex>
#include <utility>

// A value read and written whole under its own lock: a reader never sees half of a store.
template <class T>
class Guarded {
public:
    T Load() {
        std::lock_guard<std::mutex> guard(lock_);
        return value_;
    }

    void Store(T value) {
        std::lock_guard<std::mutex> guard(lock_);
        value_ = std::move(value);
    }

private:
    std::mutex lock_;  // guards value_
    T value_{};
};
