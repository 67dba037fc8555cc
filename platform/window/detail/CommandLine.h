#pragma once

#include <optional>
#include <string>
#include <vector>

// What the process answers itself before anything of the program is made, the log included: a
// request for help or for the version, and, where the platform's users expect it, a mistake in the
// arguments. Every other argument is left to the toolkit, or, where there is no toolkit to take
// it, ignored.
class CommandLine {
public:
    struct Answer {
        std::string text;  // ends in a newline
        int exitCode;      // 0 for help and version, 2 for a mistake
    };

    // The program as the answers name it, handed over by the build; `files` says in the help what
    // the program does to files.
    CommandLine(std::string program, std::string version, std::string summary, std::string files);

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
    // The backend's halves: the toolkit's options, which it takes with one dash or two; the
    // arguments that ask for help, as the help names them; and whether an argument that is none
    // of these is a mistake, or is ignored and the program starts.
    static const std::vector<ToolkitOption> &ToolkitOptions();
    static const std::vector<std::string> &HelpOptions();
    static bool OthersAreMistakes();

    std::string program_, version_, summary_, files_;
};
