#pragma once

// The signals that ask the program to end: the session's end (SIGTERM), Ctrl+C (SIGINT), the
// terminal closed (SIGHUP). They are caught from the process's start, before any of the program's
// objects is made, and stay caught until it has ended; one the process was started ignoring stays
// ignored, as `nohup` and a shell's background jobs ask. Until the window's thread takes them, a
// close signal ends the process at once with 0: no line can have been logged before that thread
// runs. From then on each adds one to a counter that the window's thread watches.
class CloseSignals {
public:
    // At the process's start (ProcessStart.cpp), once the standard descriptors are taken, as the
    // counter is a descriptor of its own, and before any thread, which would inherit the signal
    // mask: a close signal that came blocked through exec is taken now.
    static void Catch();
    // Hands the requests to the window's thread; returns the counter it is to watch, or -1 when the
    // process could not make one (the requests then go on ending it at once). The counter is never
    // closed: a handler running on another thread may be about to add to it at any moment.
    static int HandToWindowThread();
};
