#pragma once

// The program's entry, which the process's main (platform/window/main.cpp) calls.
#include <windows.h>
