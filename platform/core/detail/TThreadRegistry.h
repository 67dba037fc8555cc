#pragma once

#include "Guarded.h"
#include "TMonitor.h"
#include "TOsThread.h"

#include <functional>
#include <memory>
#include <set>

class TThread;

// Every thread object whose OS thread may still run, and the OS threads that have ended and wait
// to be joined. There is one, made during the program's static initialisation and so on the main
// thread, which it records; it is never destroyed, as threads may still be leaving while the
// process exits.
class TThreadRegistry {
public:
    // An OS thread, in a node made with its thread object: handing it over to be joined at the
    // thread's end costs no allocation, so it cannot fail there.
    struct OsThread {
        TOsThread thread;
        std::unique_ptr<OsThread> next;  // the next one waiting to be joined
    };

    static TThreadRegistry &Instance();

    bool OnMainThread() const { return TOsThread::IsCurrentId(mainThread_); }

    // A thread object is about to make its OS thread. Returns whether TerminateAndWaitForAll is
    // under way, in which case the thread is to stop as soon as it is built. Raises the Exception
    // of a thread that cannot be made while MostOsThreads run.
    bool Enter(TThread *thread);
    // Its OS thread could not be made after all.
    void Withdraw(TThread *thread);
    // Its Execute is over: the registry no longer walks it, so the object may go from now on;
    // `osThread`, unless null, is joined later.
    void Forget(TThread *thread, std::unique_ptr<OsThread> osThread);
    // The OS thread of an object that freed itself on it, which cannot join itself.
    void JoinLater(std::unique_ptr<OsThread> osThread);
    // An OS thread is out of ThreadMain.
    void OsThreadEnded();
    int Running();
    void JoinEnded();

    // Starts the stopping: every thread made from now on stops as soon as it is built, and `stop`
    // is called for each live thread, under the lock, so that none of them can go meanwhile.
    void StopAll(const std::function<void(TThread &)> &stop);
    // All have ended: threads made from now on run as usual.
    void EndStopping();

private:
    // Reached only under the monitor, and so is Link.
    struct Threads {
        std::set<TThread *> live;          // threads whose OS thread may still run Execute
        int running = 0;                   // OS threads made or being made, not yet out of ThreadMain
        bool stopping = false;             // StopAll is under way: new threads stop once built
        std::unique_ptr<OsThread> ended;   // OS threads that have ended or are about to, to be joined

        void Link(std::unique_ptr<OsThread> osThread);
    };

    TThreadRegistry();

    const TOsThread::Id mainThread_;
    Guarded<Threads, TMonitor> threads_;
};
