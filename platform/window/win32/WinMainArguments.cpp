#include "WinMainArguments.h"

#include <cstdlib>

#include <windows.h>

// As the system's start-up code hands them over: the program's module, the command line past the
// program's name (which may be quoted and hold spaces), and the show state its starter asked for,
// else the default.
WinMainArguments ProcessWinMainArguments() {
    const auto at = [](const char *c) { return static_cast<unsigned char>(*c); };
    char *line = GetCommandLineA();
    for (bool quoted = false; at(line) > ' ' || (*line && quoted); ++line)
        if (*line == '"') quoted = !quoted;
    while (*line && at(line) <= ' ') ++line;
    STARTUPINFOA start{};
    start.cb = sizeof start;
    GetStartupInfoA(&start);
    return {GetModuleHandleA(nullptr), line, (start.dwFlags & STARTF_USESHOWWINDOW) ? start.wShowWindow : SW_SHOWDEFAULT};
}

// The C runtime splits the command line by the system's rules before any function of ours runs.
std::vector<std::string> ProcessArguments() { return {__argv + 1, __argv + __argc}; }
