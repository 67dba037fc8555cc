#include "Peer.h"

#include "Budgets.h"
#include "Exception.h"
#include "ProcessEnd.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <string>

namespace {

// A thread that faults hands over to the watch and waits there to be ended with the process: on an
// overflowed stack, or with a lock of the C runtime held, it can do little more itself. The watch
// also sees the window's thread end without a word, as the system may end a thread whose stack
// has no room left even to report that.
struct Fault {
    std::atomic<bool> claimed{false};  // by the first thread to fault; the others just wait
    DWORD code = 0;
    DWORD thread = 0;
    char what[200] = "";  // what an exception nothing caught said
};

constexpr DWORD UncaughtException = 3;  // the exit code of abort(), which an uncaught exception ends in

Fault TheFault;
HANDLE Faulted = nullptr;       // set once TheFault holds a fault
HANDLE WindowThread = nullptr;  // signalled once the window's thread has ended
DWORD WindowThreadId = 0;

[[noreturn]] void HandOver(DWORD code) {
    if (!TheFault.claimed.exchange(true)) {
        TheFault.code = code;
        TheFault.thread = GetCurrentThreadId();
        SetEvent(Faulted);
    }
    for (;;) Sleep(INFINITE);
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS *exception) { HandOver(exception->ExceptionRecord->ExceptionCode); }

[[noreturn]] void OnTerminate() noexcept {
    if (!TheFault.claimed.load()) try {
            if (const std::exception_ptr thrown = std::current_exception()) std::rethrow_exception(thrown);
        } catch (const std::exception &e) {
            std::snprintf(TheFault.what, sizeof TheFault.what, "%s", e.what());
        } catch (...) {
        }
    HandOver(UncaughtException);
}

std::string Describe(DWORD code, const char *what) {
    switch (code) {
    case EXCEPTION_STACK_OVERFLOW: return "a stack overflow";
    case EXCEPTION_ACCESS_VIOLATION: return "an access violation";
    case UncaughtException: return std::string("an exception nothing caught") + (*what ? std::string(" (") + what + ")" : "");
    default: {
        char number[16];
        std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(code));
        return std::string("the fault ") + number;
    }
    }
}

// Says what ended the thread on stderr, straight to the system, and ends the process between two
// of the log's writes: a process whose window's thread has gone would wait for it for ever, the
// threads that hand it lines among them. The exit code is the fault's, as the system's own end
// of a process on a fault would be.
DWORD WINAPI Watch(void *) {
    HANDLE ends[] = {Faulted, WindowThread};
    std::string line;
    DWORD exitCode = EXIT_FAILURE;
    if (WaitForMultipleObjects(2, ends, FALSE, INFINITE) == WAIT_OBJECT_0) {
        line = std::string(TheFault.thread == WindowThreadId ? "The window's thread" : "A thread of the program") +
               " ended by " + Describe(TheFault.code, TheFault.what);
        exitCode = TheFault.code;
    } else {
        line = "The window's thread ended before the program";
        if (GetExitCodeThread(WindowThread, &exitCode) && exitCode == 0) exitCode = EXIT_FAILURE;
    }
    EndProcessBetweenLogWrites(static_cast<int>(exitCode), line + "; the program ends");
}

}  // namespace

void WatchForFaults() {
    static bool watching = false;
    if (watching) return;
    WindowThreadId = GetCurrentThreadId();
    Faulted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!Faulted || !DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &WindowThread,
                                     SYNCHRONIZE | THREAD_QUERY_LIMITED_INFORMATION, FALSE, 0))
        throw Exception("Cannot watch the window's thread");
    HANDLE watch = CreateThread(nullptr, FaultWatchStackBytes, Watch, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!watch) throw Exception("Cannot make a thread to watch the window's thread");
    CloseHandle(watch);
    watching = true;
    SetUnhandledExceptionFilter(OnUnhandledException);
    std::set_terminate(OnTerminate);
}
