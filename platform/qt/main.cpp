#include "TApplication.h"
#include "WinMain.h"

// The process's entry: the program starts at WinMain. The application, and with it every form,
// is released once WinMain returns, before the program's own objects go.
int main(int argc, char **argv) {
    TApplication::SetArguments(argc, argv);
    char commandLine[] = "";
    const int result = WinMain(nullptr, nullptr, commandLine, 1);
    delete Application;
    Application = nullptr;
    return result;
}
