#pragma once

#include "TMonitor.h"

#include <functional>
#include <set>
#include <thread>
#include <vector>

class TThread;

// Every thread object whose OS thread may still run, and the OS threads that have ended and wait
// to be joined. There is one, made during the program's static initialisation and so on the main
// thread, which it records; it is never destroyed, as threads may still be leaving while the
// process exits.
class TThreadRegistry {
public:
    static TThreadRegistry &Instance();

    bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }

    // A thread object's OS thread has been made. Returns whether TerminateAndWaitForAll is under
    // way, in which case the thread is to be born terminated.
    bool Enter(TThread *thread);
    // Its Execute is over and the object may go from now on; `osThread`, unless empty, is joined
    // later.
    void Leave(TThread *thread, std::thread osThread);
    // The OS thread of an object that freed itself on it, which cannot join itself.
    void JoinLater(std::thread osThread);
    // An OS thread is out of ThreadMain.
    void Exited();
    int Running();
    void JoinEnded();

    // Starts the stopping: every thread made from now on is born terminated, and `stop` is called
    // for each live thread, under the lock, so that none of them can go meanwhile.
    void StopAll(const std::function<void(TThread &)> &stop);
    // All have ended: threads made from now on run as usual.
    void EndStopping();

private:
    TThreadRegistry();

    const std::thread::id mainThread_;
    TMonitor monitor_;                  // guards every field below
    std::set<TThread *> live_;          // threads whose OS thread may still run Execute
    int running_ = 0;                   // OS threads not yet out of ThreadMain
    bool stopping_ = false;             // StopAll is under way: new threads are born terminated
    std::vector<std::thread> ended_;    // OS threads that have ended or are about to, to be joined
};
