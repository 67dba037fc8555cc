#pragma once

// The program's entry, which the process's main (platform/window/main.cpp) calls with the
// process's instance handles, command line and window show state.
using HINSTANCE = void *;
using LPSTR = char *;
#define WINAPI

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
