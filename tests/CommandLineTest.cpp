#include "CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const CommandLine Program("textout", "1.2.3", "Shows text.", "Writes notes.txt.");

struct Case {
    std::vector<std::string> arguments;
    std::optional<int> exitCode;  // nothing: the program starts
    const char *told;             // what the answer starts with
};

}  // namespace

// Each argument list is answered, or not, as the backend's users expect; the first request for
// help or the version wins over what follows it. On Linux a mistake is told and names the
// argument; on Windows every other argument is ignored, wherever it stands.
TEST(CommandLine, AnswersHelpVersionAndMistakesAndLetsTheRestStart) {
    const std::vector<Case> cases{
        {{}, std::nullopt, ""},
        {{"--help"}, 0, "Usage: textout [OPTION]...\nShows text.\nWrites notes.txt.\n\n"},
        {{"--version"}, 0, "textout 1.2.3\n"},
        {{"--version", "--no-such"}, 0, "textout 1.2.3\n"},
#ifdef _WIN32
        {{"/?"}, 0, "Usage: textout"},
        // What Explorer hands over for files dropped on the program, and a shortcut's arguments.
        {{"C:\\Users\\me\\My notes.txt"}, std::nullopt, ""},
        {{"C:\\a.txt", "C:\\b.txt"}, std::nullopt, ""},
        {{"-platform", "xcb"}, std::nullopt, ""},
        {{"--no-such"}, std::nullopt, ""},
        {{""}, std::nullopt, ""},
        // Only these exact spellings ask.
        {{"-h"}, std::nullopt, ""},
        {{"--HELP"}, std::nullopt, ""},
        {{"/h"}, std::nullopt, ""},
        {{"C:\\a.txt", "--help"}, 0, "Usage: textout"},
        {{"C:\\a.txt", "--version"}, 0, "textout 1.2.3\n"},
#else
        {{"-h"}, 0, "Usage: textout"},
        {{"--no-such", "--help"}, 2, "textout: unknown option '--no-such' (textout --help lists the options)\n"},
        {{"-v"}, 2, "textout: unknown option '-v'"},
        {{"-"}, 2, "textout: unexpected argument '-'"},
        {{"notes.txt"}, 2, "textout: unexpected argument 'notes.txt'"},
        {{""}, 2, "textout: unexpected argument ''"},
        {{"/?"}, 2, "textout: unexpected argument '/?'"},
        // The toolkit's own, with one dash or two, a value as the next argument or joined on.
        {{"-platform", "offscreen", "--display", ":1", "-style=fusion", "-reverse"}, std::nullopt, ""},
        {{"-platform", "--help"}, std::nullopt, ""},  // what follows an option is its value, as Qt reads it
        {{"-display"}, 2, "textout: option '-display' needs a value"},
        {{"-reverse=yes"}, 2, "textout: unknown option '-reverse=yes'"},
        {{"-platform=xcb"}, 2, "textout: unknown option '-platform=xcb'"},  // Qt joins a value to a few only
        {{"-platformx"}, 2, "textout: unknown option '-platformx'"},
#endif
    };
    for (const Case &c : cases) {
        std::string shown;
        for (const std::string &argument : c.arguments) shown += " [" + argument + "]";
        const std::optional<CommandLine::Answer> answer = Program.Read(c.arguments);
        ASSERT_EQ(answer ? std::optional(answer->exitCode) : std::nullopt, c.exitCode) << shown;
        if (answer) {
            EXPECT_EQ(answer->text.substr(0, std::string(c.told).size()), c.told) << shown;
        }
    }
}

// The help names each option at the start of a line of its own, its text in one column, and says
// what becomes of other arguments where they are not mistakes.
TEST(CommandLine, HelpListsTheOptionsInAColumn) {
    const std::string help = Program.Help();
#ifdef _WIN32
    EXPECT_NE(help.find("\n  --help, /?                  show this help and exit\n"), std::string::npos) << help;
    EXPECT_NE(help.find("\nAny other argument is ignored: the program starts as it does without.\n"), std::string::npos)
        << help;
#else
    EXPECT_NE(help.find("\n  -h, --help                  show this help and exit\n"), std::string::npos) << help;
    EXPECT_EQ(help.find("ignored"), std::string::npos) << help;
#endif
    EXPECT_NE(help.find("\n  --version                   show the version and exit\n"), std::string::npos) << help;
    EXPECT_EQ(help.back(), '\n');
}
