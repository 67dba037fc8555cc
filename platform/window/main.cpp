#include "TApplication.h"
#include "WinMain.h"
#include "WinMainArguments.h"

// The process's entry on both backends: the program starts at WinMain. The application, and with
// it every thread and form, is released once WinMain returns, before the program's own objects
// (made before main) go at exit.
int main(int argc, char **argv) {
    TApplication::SetArguments(argc, argv);
    const WinMainArguments arguments = ProcessWinMainArguments();
    const int result = WinMain(arguments.instance, nullptr, arguments.commandLine, arguments.show);
    TApplication::Release();
    return result;
}
