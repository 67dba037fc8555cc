#pragma once

#include <mutex>
#include <type_traits>
#include <utility>

// How a Guarded takes and leaves a lock of its kind: lock() and unlock(), unless the lock's own
// header says otherwise (the critical section's does).
template <class Lock>
struct LockTraits {
    static void Take(Lock &lock) { lock.lock(); }
    static void Leave(Lock &lock) { lock.unlock(); }
};

// Data reachable only under its lock. With(step) runs step(data) with the lock held; Hold() holds
// it for a scope, and lets a monitor's holder wait on it. `Lock` is the lock itself, owned here,
// or a reference to one owned elsewhere, given to the constructor.
template <class T, class Lock = std::mutex>
class Guarded {
    using LockType = std::remove_reference_t<Lock>;
    using Traits = LockTraits<LockType>;

public:
    Guarded() requires(!std::is_reference_v<Lock>) = default;
    explicit Guarded(LockType &lock) requires std::is_reference_v<Lock> : lock_(lock) {}
    Guarded(const Guarded &) = delete;
    Guarded &operator=(const Guarded &) = delete;

    // The data, with the lock held from its making to its end.
    class Locked {
    public:
        explicit Locked(Guarded &guarded) : lock_(guarded.lock_), value_(guarded.value_) { Traits::Take(lock_); }
        ~Locked() {
            if (held_) Traits::Leave(lock_);
        }
        Locked(const Locked &) = delete;
        Locked &operator=(const Locked &) = delete;

        T &operator*() const { return value_; }
        T *operator->() const { return &value_; }

        // Runs `step` with the lock left, and takes it again; `step` must not reach the data.
        template <class Step>
        void Unlocked(Step &&step) {
            Traits::Leave(lock_);
            held_ = false;
            step();
            Traits::Take(lock_);
            held_ = true;
        }

        // For a TMonitor: leaves the lock, sleeps until notified (possibly spuriously), takes it again.
        void Wait() {
            std::unique_lock<LockType> held(lock_, std::adopt_lock);
            lock_.Wait(held);
            (void)held.release();
        }
        template <class Ready>
        void Wait(Ready ready) {
            while (!ready(value_)) Wait();
        }
        void NotifyOne() { lock_.NotifyOne(); }
        void NotifyAll() { lock_.NotifyAll(); }

    private:
        LockType &lock_;
        T &value_;
        bool held_ = true;
    };

    [[nodiscard]] Locked Hold() { return Locked(*this); }

    template <class Step>
    decltype(auto) With(Step &&step) {
        Locked held(*this);
        return step(*held);
    }

    // The whole value, read or written in one hold: a reader never sees half of a store.
    T Load() {
        return With([](T &value) { return value; });
    }
    void Store(T value) {
        With([&value](T &stored) { stored = std::move(value); });
    }

private:
    Lock lock_;
    T value_{};
};
