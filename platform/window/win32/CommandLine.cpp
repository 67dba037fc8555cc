#include "CommandLine.h"

#include <cstdlib>

#include <windows.h>

// The Win32 backend takes no options of its own.
const std::vector<CommandLine::ToolkitOption> &CommandLine::ToolkitOptions() {
    static const std::vector<ToolkitOption> none;
    return none;
}

const std::vector<std::string> &CommandLine::OtherHelpOptions() {
    static const std::vector<std::string> help{"/?"};
    return help;
}

// A program without a console tells it in a box, its error icon for a mistake.
void CommandLine::AnswerAndExit(const Answer &answer) const {
    const UINT icon = answer.exitCode == 0 ? MB_ICONINFORMATION : MB_ICONERROR;
    MessageBoxA(nullptr, answer.text.c_str(), program_.c_str(), MB_OK | icon | MB_SETFOREGROUND);
    std::exit(answer.exitCode);
}
