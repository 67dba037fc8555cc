#pragma once

#include "WinMain.h"

#include <string>
#include <vector>

// What WinMain is handed besides the previous instance, which is always null: the program's
// instance, its command line without the program's name, and how its first window is to be shown.
struct WinMainArguments {
    HINSTANCE instance;
    LPSTR commandLine;
    int show;
};

// This process's, from the backend.
WinMainArguments ProcessWinMainArguments();

// The process's arguments after the program's name, from the backend; also before main.
std::vector<std::string> ProcessArguments();
