/*
 * Checks the arguments from left to right against the toolkit's option table and builds the help
 * from the same table. The first request for help or version, or the first mistake, decides the
 * answer and ends the reading; when there is none, the program may start. Values of toolkit
 * options are skipped, not checked.
 */
#include "CommandLine.h"

#include <algorithm>
#include <utility>

CommandLine::CommandLine(std::string program, std::string version, std::string summary)
    : program_(std::move(program)), version_(std::move(version)), summary_(std::move(summary)) {}

std::optional<CommandLine::Answer> CommandLine::Read(const std::vector<std::string> &arguments) const {
    const auto mistake = [this](const std::string &what) {
        return Answer{program_ + ": " + what + " (" + program_ + " --help lists the options)\n", 2};
    };
    const std::vector<std::string> &otherHelp = OtherHelpOptions();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (argument == "-h" || argument == "--help" ||
            std::find(otherHelp.begin(), otherHelp.end(), argument) != otherHelp.end())
            return Answer{Help(), 0};
        if (argument == "--version") return Answer{Version(), 0};
        // Turns away an empty argument and a lone dash as well, so argument[1] below exists.
        if (argument.size() < 2 || argument[0] != '-') return mistake("unexpected argument '" + argument + "'");

        // The toolkit takes its options with one dash or two, and some with "=value" joined on.
        const std::string name = argument.substr(argument[1] == '-' ? 2 : 1);
        const auto &options = ToolkitOptions();
        // For a joined option named "size", both "-size" and "--size=3" match; were it not joined,
        // "--size=3" would be unknown.
        const auto option = std::find_if(options.begin(), options.end(), [&name](const ToolkitOption &o) {
            const std::string known = o.name;
            return name == known || (o.joined && name.starts_with(known + "="));
        });
        if (option == options.end()) return mistake("unknown option '" + argument + "'");
        // Steps over the value so that it is not read as an option itself: after "-size", even
        // "--help" counts as its value. The joined form carries its value and skips nothing.
        if (option->value && name == option->name && ++i == arguments.size())
            return mistake("option '" + argument + "' needs a value");
    }
    return std::nullopt;
}

std::string CommandLine::Help() const {
    std::string help = "Usage: " + program_ + " [OPTION]...\n" + summary_ + "\n\nOptions:\n";
    const auto line = [&help](std::string names, const std::string &text) {
        // Pads the names to 28 columns, or by two spaces when they are longer: 9 characters fill
        // up to 28, while 30 become 32.
        names.resize(std::max<std::size_t>(names.size() + 2, 28), ' ');
        help += "  " + names + text + "\n";
    };
    line("-h, --help", "show this help and exit");
    line("--version", "show the version and exit");
    bool first = true;
    for (const ToolkitOption &option : ToolkitOptions()) {
        if (!option.help) continue;
        // The heading waits for the first option that has help text, so it is left out when none
        // has.
        if (std::exchange(first, false)) help += "\nThe toolkit's options, among others:\n";
        line(std::string("-") + option.name + (option.value ? std::string(" ") + option.value : ""), option.help);
    }
    return help;
}

std::string CommandLine::Version() const { return program_ + " " + version_ + "\n"; }
