#include "CommandLine.h"

#include "Peer.h"
#include "ProcessEnd.h"

// The Win32 backend takes no options of its own.
const std::vector<CommandLine::ToolkitOption> &CommandLine::ToolkitOptions() {
    static const std::vector<ToolkitOption> none;
    return none;
}

const std::vector<std::string> &CommandLine::HelpOptions() {
    static const std::vector<std::string> help{"--help", "/?"};
    return help;
}

// Explorer hands a program the paths of the files dropped on it, and a shortcut its arguments: a
// window program started so starts as it does without them.
bool CommandLine::OthersAreMistakes() { return false; }

// A program without a console tells it in a box; here no argument is a mistake.
void CommandLine::AnswerAndExit(const Answer &answer) const {
    ShowMessageBox(nullptr, program_, answer.text, MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
    EndProcessNormally(answer.exitCode);
}
