#include "CommandLine.h"
#include "TApplication.h"
#include "WinMain.h"
#include "WinMainArguments.h"

namespace {

// Before the program's objects are made, the log among them: --help, --version and, where the
// backend tells them, mistakes in the arguments are answered here and end the process, having
// touched nothing. It runs after the process's start (a priority before it: on Qt the standard
// descriptors open, a write to a gone reader survived, the arguments kept). The build names the
// program and says what it does to files.
__attribute__((constructor(102))) void AnswerCommandLine() {
    const CommandLine commandLine(PROGRAM_NAME, PROGRAM_VERSION, PROGRAM_SUMMARY, PROGRAM_FILES);
    if (const auto answer = commandLine.Read(ProcessArguments())) commandLine.AnswerAndExit(*answer);
}

}  // namespace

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
