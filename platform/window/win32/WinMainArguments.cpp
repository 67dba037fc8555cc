#include "WinMainArguments.h"

#include "Utf8.h"

#include <windows.h>

#include <shellapi.h>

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

// Split by the system's rules, from its wide command line: an argument (a path) in UTF-8, as the
// system names it, where the C runtime's would be in the ANSI code page, which few names fit.
std::vector<std::string> ProcessArguments() {
    int count = 0;
    LPWSTR *words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; words && i < count; ++i) arguments.push_back(Utf8FromWide(words[i]));
    LocalFree(words);
    return arguments;
}
