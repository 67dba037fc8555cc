#include "WinMainArguments.h"

namespace {

char NoCommandLine[] = "";

std::vector<std::string> Arguments;  // as the process was started

// glibc hands the functions that run before main the process's arguments; this one runs ahead of
// those that read them.
__attribute__((constructor(101))) void KeepArguments(int argc, char **argv) {
    if (argc > 1) Arguments.assign(argv + 1, argv + argc);
}

}  // namespace

// No module handle, and the arguments go to the toolkit instead (TApplication::SetArguments); the
// window is shown as normal.
WinMainArguments ProcessWinMainArguments() {
    constexpr int ShowNormal = 1;
    return {nullptr, NoCommandLine, ShowNormal};
}

std::vector<std::string> ProcessArguments() { return Arguments; }
