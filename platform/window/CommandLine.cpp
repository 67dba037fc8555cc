#include "CommandLine.h"

#include <algorithm>
#include <utility>

CommandLine::CommandLine(std::string program, std::string version, std::string summary, std::string files)
    : program_(std::move(program)), version_(std::move(version)), summary_(std::move(summary)),
      files_(std::move(files)) {}

std::optional<CommandLine::Answer> CommandLine::Read(const std::vector<std::string> &arguments) const {
    const auto mistake = [this](const std::string &what) {
        return Answer{program_ + ": " + what + " (" + program_ + " --help lists the options)\n", 2};
    };
    const std::vector<std::string> &help = HelpOptions();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (std::find(help.begin(), help.end(), argument) != help.end()) return Answer{Help(), 0};
        if (argument == "--version") return Answer{Version(), 0};
        // Where other arguments are ignored, they are so wherever they stand: a file dropped on the
        // program, or a shortcut's arguments, start it as without them.
        if (!OthersAreMistakes()) continue;
        if (argument.size() < 2 || argument[0] != '-') return mistake("unexpected argument '" + argument + "'");

        // The toolkit takes its options with one dash or two, and some with "=value" joined on.
        const std::string name = argument.substr(argument[1] == '-' ? 2 : 1);
        const auto &options = ToolkitOptions();
        const auto option = std::find_if(options.begin(), options.end(), [&name](const ToolkitOption &o) {
            const std::string known = o.name;
            return name == known || (o.joined && name.starts_with(known + "="));
        });
        if (option == options.end()) return mistake("unknown option '" + argument + "'");
        if (option->value && name == option->name && ++i == arguments.size())
            return mistake("option '" + argument + "' needs a value");
    }
    return std::nullopt;
}

std::string CommandLine::Help() const {
    std::string help = "Usage: " + program_ + " [OPTION]...\n" + summary_ + "\n" + files_ + "\n\nOptions:\n";
    const auto line = [&help](std::string names, const std::string &text) {
        names.resize(std::max<std::size_t>(names.size() + 2, 28), ' ');
        help += "  " + names + text + "\n";
    };
    std::string helpNames;
    for (const std::string &name : HelpOptions()) helpNames += (helpNames.empty() ? "" : ", ") + name;
    line(helpNames, "show this help and exit");
    line("--version", "show the version and exit");
    bool first = true;
    for (const ToolkitOption &option : ToolkitOptions()) {
        if (!option.help) continue;
        if (std::exchange(first, false)) help += "\nThe toolkit's options, among others:\n";
        line(std::string("-") + option.name + (option.value ? std::string(" ") + option.value : ""), option.help);
    }
    if (!OthersAreMistakes()) help += "\nAny other argument is ignored: the program starts as it does without.\n";
    return help;
}

std::string CommandLine::Version() const { return program_ + " " + version_ + "\n"; }
