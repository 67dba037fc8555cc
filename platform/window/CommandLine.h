#pragma once

#include <optional>
#include <string>
#include <vector>

// What the process answers itself before anything of the program is made, the log included: a
// request for help or for the version, and a mistake in the arguments. Every other argument is
// one of the toolkit's own options, left to the toolkit.
class CommandLine {
public:
    struct Answer {
        std::string text;  // ends in a newline
        int exitCode;      // 0 for help and version, 2 for a mistake
    };

    // The program as the answers name it, handed over by the build.
    CommandLine(std::string program, std::string version, std::string summary);

    // `arguments` without the program's name: an answer, or nothing when the program is to start.
    std::optional<Answer> Read(const std::vector<std::string> &arguments) const;

    std::string Help() const;
    std::string Version() const;

    // Tells `answer` as the platform's users expect (the backend's half) and ends the process with
    // its exit code.
    [[noreturn]] void AnswerAndExit(const Answer &answer) const;

private:
    // One of the toolkit's options, named without its leading dash.
    struct ToolkitOption {
        const char *name;
        const char *value;    // what follows it as the next argument, for the help; null for none
        const char *help;     // null for the options the help leaves out
        bool joined = false;  // also taken as "-name=value"
    };
    // The backend's halves: the toolkit's options, which it takes with one dash or two, and what
    // asks for help besides -h and --help.
    static const std::vector<ToolkitOption> &ToolkitOptions();
    static const std::vector<std::string> &OtherHelpOptions();

    std::string program_, version_, summary_;
};
