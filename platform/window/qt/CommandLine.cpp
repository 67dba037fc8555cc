#include "CommandLine.h"

#include "ProcessEnd.h"

#include <cstdio>
#include <cstdlib>

// The options Qt's application object and its X11 plugin take: they stay on the command line and
// the toolkit reads them when it starts. The help names the ones a user is likely to want.
const std::vector<CommandLine::ToolkitOption> &CommandLine::ToolkitOptions() {
    static const std::vector<ToolkitOption> options{
        {"platform", "NAME", "the window system: xcb, wayland, offscreen, ..."},
        {"display", "DISPLAY", "the X server to show the window on, in place of $DISPLAY"},
        {"qwindowgeometry", "GEOMETRY", "the window's size and place, as WIDTHxHEIGHT+X+Y"},
        {"style", "STYLE", "the widgets' style: fusion, windows, ...", true},
        {"qwindowtitle", "TITLE", nullptr},
        {"reverse", nullptr, nullptr},
        {"platformpluginpath", "PATH", nullptr},
        {"platformtheme", "NAME", nullptr},
        {"plugin", "NAME", nullptr},
        {"geometry", "GEOMETRY", nullptr},
        {"title", "TITLE", nullptr},
        {"icon", "FILE", nullptr},
        {"qwindowicon", "FILE", nullptr},
        {"name", "NAME", nullptr},
        {"visual", "ID", nullptr},
        {"session", "ID", nullptr},
        {"stylesheet", "FILE", nullptr, true},
        {"qmljsdebugger", "SETTINGS", nullptr, true},
        {"widgetcount", nullptr, nullptr},
        {"nograb", nullptr, nullptr},
        {"dograb", nullptr, nullptr},
        {"testability", nullptr, nullptr},
    };
    return options;
}

const std::vector<std::string> &CommandLine::HelpOptions() {
    static const std::vector<std::string> help{"-h", "--help"};
    return help;
}

// As the commands of a shell answer an option they do not know.
bool CommandLine::OthersAreMistakes() { return true; }

// Help and version on stdout, a mistake on stderr. Help that could not be written (a full disk)
// is a failure.
void CommandLine::AnswerAndExit(const Answer &answer) const {
    std::FILE *to = answer.exitCode == 0 ? stdout : stderr;
    const bool written = std::fputs(answer.text.c_str(), to) >= 0 && std::fflush(to) == 0;
    EndProcessNormally(written || answer.exitCode != 0 ? answer.exitCode : EXIT_FAILURE);
}
