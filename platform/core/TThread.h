#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

// A thread object: subclasses put their work in Execute.
//
// Starting after construction. A thread made with CreateSuspended false must not run Execute
// before the most-derived constructor has returned, and C++ calls nothing after the last
// constructor. So TThread's own operator new takes a defaulted argument, a TStartWhenBuilt
// temporary; the language destroys it at the end of the whole new-expression, after every
// constructor, and its destructor starts the thread. `new CWorker(id, false)` thus starts a fully
// built object, and the call site reads as usual. A thread that is to start running must
// therefore be made with new; elsewhere the constructor raises Exception.
//
// Every live thread is known to the platform, so that the program's exit can stop and wait for
// all of them (TerminateAndWaitForAll), which also joins every OS thread that has ended.
//
// Threads may be made on any thread at any time. One made while TerminateAndWaitForAll runs, or
// still being built when it begins, never runs Execute: it ends as soon as its new-expression is
// complete (at once, for one not made with new), so the stopping never waits for a thread that
// nobody will start, and never starts one whose constructor is still running. A thread that frees
// itself must be made with new.
class TThread {
public:
    class TStartWhenBuilt {
    public:
        TStartWhenBuilt() noexcept;
        TStartWhenBuilt(const TStartWhenBuilt &) = delete;
        TStartWhenBuilt &operator=(const TStartWhenBuilt &) = delete;
        ~TStartWhenBuilt();

    private:
        friend class TThread;
        void *block_;        // what operator new handed out
        std::size_t size_;
        TThread *thread_;    // the thread built in that block, told once it is whole
        bool run_;           // whether it is to start running then
    };

    explicit TThread(bool CreateSuspended);
    virtual ~TThread();
    TThread(const TThread &) = delete;
    TThread &operator=(const TThread &) = delete;

    // Starts a suspended thread; no effect on one that was started before. Called before the
    // new-expression that makes the thread is complete, it starts the thread once it is.
    void Resume();
    void Terminate();  // sets Terminated; Execute ends at its next test of it
    void WaitFor();    // returns once Execute has returned; raises Exception for a never-started thread

    // Set before Execute returns: the object then deletes itself on its own thread.
    std::atomic<bool> FreeOnTerminate{false};

    // The exception that ended Execute, if one did.
    std::exception_ptr FatalException() const;

    static void *operator new(std::size_t size, TStartWhenBuilt &&start = TStartWhenBuilt());
    static void operator delete(void *block) noexcept;
    static void operator delete(void *block, TStartWhenBuilt &&) noexcept;  // constructor raised

    // Runs `call` on the main thread and returns once it has run there; an exception it raises is
    // raised again in the caller. On the main thread, runs it at once.
    template <class Call>
    static void Synchronize(const Call &call) {
        RunOnMainThread(&call, [](const void *handed) { (*static_cast<const Call *>(handed))(); });
    }
    // On the main thread: runs the calls that other threads wait on. Returns whether it ran any.
    static bool CheckSynchronize();
    // The window's backend sets this to be told (on the calling thread) that a call now waits. It
    // cannot fail: the caller's call is queued by then, and nothing else would wake the main thread.
    using TWakeMainThread = void (*)(std::intptr_t context) noexcept;
    static void SetWakeMainThread(TWakeMainThread wake, std::intptr_t context = 0);
    // How many calls other threads have handed to the main thread so far (for measurements).
    static long SynchronizeCalls();

    // On the main thread: terminates every live thread, starts suspended ones with nothing to run
    // so that they can end, and waits until all have ended, serving their Synchronize calls
    // meanwhile.
    static void TerminateAndWaitForAll();

protected:
    virtual void Execute() = 0;

    class TTerminatedFlag {
    public:
        operator bool() const noexcept { return value_.load(std::memory_order_acquire); }

    private:
        friend class TThread;
        std::atomic<bool> value_{false};
    };
    TTerminatedFlag Terminated;

private:
    // What Synchronize does, given the caller's own callable and how to run it: a worker hands over
    // a call for every line it shows, so none of them may cost an allocation.
    static void RunOnMainThread(const void *call, void (*run)(const void *));

    struct State;  // the thread's life: its phase, its lock, its OS thread
    static void ThreadMain(TThread *self);
    void Start(bool runExecute);
    void Built(bool run);  // the whole object exists: it may start now
    void StopSoon();       // from TerminateAndWaitForAll

    std::unique_ptr<State> state_;
};
