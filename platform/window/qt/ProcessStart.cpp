// What the process needs in place before any of the program's objects or threads is made, done in
// one constructor function, which runs ahead of the program's static objects and of the entry's
// answer to its command line (main.cpp, one priority later). Its steps run in the order written;
// each says what it needs of the ones before it.

#include "Budgets.h"
#include "CloseSignals.h"
#include "MemoryRoom.h"
#include "WinMainArguments.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

namespace {

std::vector<std::string> Arguments;  // as the process was started

// A standard descriptor that the process was started without would otherwise go to the next file
// the process opens, and everything written to it would land there: the log's, or a descriptor of
// the steps after this one.
void OpenMissingStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);  // takes fd
}

void LetAWriteFail(int) {}

// stderr may be a pipe whose reader has gone (the terminal or the program reading it closed), and
// a write to it would end the process by SIGPIPE, where the program was to say one line and go on,
// or end with its own exit code. The write fails instead, and what it was to say is lost. A handler
// that does nothing rather than SIG_IGN, which a process the toolkit starts would inherit; one the
// program was started ignoring stays ignored.
void SurviveAPipeWithoutReader() {
    struct sigaction inherited {};
    if (sigaction(SIGPIPE, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = LetAWriteFail;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

// With the system's defaults each thread would reserve an 8 MB stack and a malloc arena of up to
// 64 MB, which a limit on address space soon runs out of. So the toolkit's threads take a small
// stack by default (the program's own set theirs), and the process two arenas, or one where the
// address space is tight (Budgets.h says why each is that much).
void MakeThreadsSmall() {
    pthread_attr_t small;
    if (!SystemStacks && pthread_getattr_default_np(&small) == 0) {
        pthread_attr_setstacksize(&small, ToolkitStackBytes);
        pthread_setattr_default_np(&small);
        pthread_attr_destroy(&small);
    }
    mallopt(M_ARENA_MAX, MemoryHasRoomFor(RoomForTwoArenasBytes) ? 2 : 1);
}

// glibc hands the functions that run before main the process's arguments.
__attribute__((constructor(101))) void StartProcess(int argc, char **argv) {
    // First: every step after it may write to a standard descriptor or open one of its own.
    OpenMissingStandardDescriptors();
    // Before anything is written.
    SurviveAPipeWithoutReader();
    // Its counter is a descriptor of its own: only now can it not take a standard one. Before any
    // thread, which would inherit the signal mask.
    CloseSignals::Catch();
    // Before any thread is made.
    MakeThreadsSmall();
    // Needs nothing of the steps before; ahead of the entry's answer to them, which reads them.
    if (argc > 1) Arguments.assign(argv + 1, argv + argc);
}

}  // namespace

std::vector<std::string> ProcessArguments() { return Arguments; }
