#include "TextOutFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// How the program starts: its command line, a start that gets no window, the services and signals
// it may meet before its window is there.

// A start that cannot get its window says why in one line and ends with 1, without a core, and
// leaves the last run's log as it was: no window system, or a process the toolkit cannot run in.
// Each under an X server that would take the window.
TEST(TextOutWithoutAWindow, SaysWhyInOneLineEndsWithOneAndLeavesTheLastLog) {
    struct Case {
        const char *before;  // a shell's words before the program's path
        const char *after;   // and after it
        const char *reason;  // in the one line; nullptr where stderr cannot be read
    };
    const Case cases[] = {
        {"DISPLAY=:9999", "", "could not connect to display"},
        {"QT_QPA_PLATFORM=no-such-platform", "", "no-such-platform"},
        {"", "-platform nosuchplugin", "nosuchplugin"},
        {"ulimit -n 8 &&", "", "too few file descriptors"},
        {"ulimit -n 12 &&", "", "too few file descriptors"},
        {"QT_SCALE_FACTOR=0", "", "QT_SCALE_FACTOR is 0,"},
        {"QT_SCALE_FACTOR=nan", "", "QT_SCALE_FACTOR is nan,"},
        {"QT_SCALE_FACTOR=inf", "", "QT_SCALE_FACTOR is inf,"},
        {"QT_SCALE_FACTOR=-1", "", "QT_SCALE_FACTOR is -1,"},
        {"DISPLAY=:9999", "", nullptr},  // with stderr a pipe nobody reads
    };
    Xvfb x;
    for (const Case &c : cases) {
        const std::string name = std::string(c.before) + " textout " + c.after;
        ScratchDir dir;
        const std::string lastRun = "[#0] The Thread has number 0\r\n";
        { std::ofstream(dir.File("Log.txt"), std::ios::binary) << lastRun; }
        const std::string program = std::string(c.reason ? "" : NobodyReadsStderr) + "'" + TEXTOUT_PATH + "' " + c.after;
        // A start that hangs instead is cut off: its exit code then tells so.
        const std::string told = Capture("cd '" + dir.Path().string() + "' && export " + x.DisplayVariable() +
                                         " && timeout -s KILL 60 sh -c '" + c.before + " exec \"$@\"' sh " + program +
                                         " 2>&1 >/dev/null; echo \"exit $?\"");
        EXPECT_EQ(told.substr(told.find("exit ")), "exit 1\n") << name << ": " << told;
        if (c.reason) {
            EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 2) << name << ": " << told;
            EXPECT_NE(told.find("cannot start the window system"), std::string::npos) << name << ": " << told;
            EXPECT_NE(told.find(c.reason), std::string::npos) << name << ": " << told;
        }
        EXPECT_EQ(ReadFile(dir.File("Log.txt")), lastRun) << name;
    }
}

// --help and --version are answered, and a mistake told, before the toolkit or the log is touched:
// without a display, in a folder whose Log.txt is the user's own.
TEST(TextOutCommandLine, AnswersBeforeTouchingTheWindowSystemOrTheLog) {
    struct Case {
        const char *arguments;
        int exitCode;
        const char *stdoutStart;  // what standard output starts with
        const char *stderrText;   // all of standard error
    };
    const Case cases[] = {
        {"--help", 0,
         "Usage: textout [OPTION]...\n"
         "Shows two ways of getting text from many worker threads into one text box.\n"
         "Creates Log.txt, or empties it, in the folder it is started in.\n\n",
         ""},
        {"-h", 0, "Usage: textout [OPTION]...\n", ""},
        {"--version", 0, "textout 1.0.0\n", ""},
        {"--no-such", 2, "", "textout: unknown option '--no-such' (textout --help lists the options)\n"},
        {"notes.txt", 2, "", "textout: unexpected argument 'notes.txt' (textout --help lists the options)\n"},
    };
    for (const Case &c : cases) {
        ScratchDir dir;
        const std::string notes = "the user's own notes\n";
        { std::ofstream(dir.File("Log.txt")) << notes; }
        const std::string run = "cd '" + dir.Path().string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" + TEXTOUT_PATH +
                                "' " + c.arguments;
        const std::string out = Capture(run + " 2>/dev/null; echo \"exit $?\"");
        const std::string err = Capture(run + " 2>&1 >/dev/null");
        EXPECT_EQ(out.substr(0, std::string(c.stdoutStart).size()), c.stdoutStart) << c.arguments << ": " << out;
        EXPECT_NE(out.find("exit " + std::to_string(c.exitCode) + "\n"), std::string::npos) << c.arguments << ": " << out;
        EXPECT_EQ(err, c.stderrText) << c.arguments;
        EXPECT_EQ(ReadFile(dir.File("Log.txt")), notes) << c.arguments;
    }
}

// The last run's log is emptied once the window is there, before any click.
TEST_F(TextOut, AStartThatGetsItsWindowEmptiesTheLastLog) {
    { std::ofstream(log, std::ios::binary) << "[#0] The Thread has number 0\r\n"; }
    Start();
    EXPECT_EQ(ReadFile(log), "");
    EXPECT_EQ(Close(), std::optional<int>(0));
    EXPECT_EQ(ReadFile(log), "");
}

// A session manager or a session bus that takes the connection and never answers (a socket that
// listens and accepts nothing): it is told in one line, and the window comes without it.
TEST_F(TextOut, ASilentSessionServiceIsToldAndTheWindowComesWithoutIt) {
    struct Case {
        const char *variable;  // set to the silent socket's address, given as $2
        const char *told;
    };
    const Case cases[] = {
        {"SESSION_MANAGER=local/$(uname -n):$2", "the session manager at "},
        {"DBUS_SESSION_BUS_ADDRESS=unix:path=$2", "the session bus at "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variable);
        const std::string path = dir.File("silent");
        std::filesystem::remove(path);
        const int silent = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        ASSERT_EQ(bind(silent, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        ASSERT_EQ(listen(silent, 8), 0);
        std::vector<std::string> argv{"/bin/sh", "-c", std::string(c.variable) + " exec \"$1\" 2>stderr", "sh", TEXTOUT_PATH, path};
        program = std::make_unique<ChildProcess>(argv, dir.Path().string(), std::vector<std::string>{x.DisplayVariable()});
        window = x.FindWindow("Form1");
        EXPECT_FALSE(window.empty()) << "no window named Form1 appeared";
        EXPECT_EQ(Close(Ending::Sigterm), std::optional<int>(0));
        close(silent);
        // The program's own lines: a sanitizer's summary may follow them.
        const std::string told = ReadFile(dir.File("stderr"));
        std::istringstream lines(told);
        int own = 0;
        for (std::string line; std::getline(lines, line);) own += line.rfind("textout: ", 0) == 0;
        EXPECT_EQ(own, 1) << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_NE(told.find(" does not answer "), std::string::npos) << told;
    }
}

// The toolkit's own options still reach it: here the display it is to use, without $DISPLAY.
TEST_F(TextOut, TheToolkitsOptionsReachIt) {
    Start("unset DISPLAY; exec \"$1\" -display " + x.Display() + " --style fusion");
    EXPECT_EQ(Close(), std::optional<int>(0));
}


namespace {

// A close signal at a moment of the start that the program's window cannot yet answer.
struct StartAttack {
    const char *name;
    std::function<void(TextOut &)> attack;
};

// Started with `signal` blocked and already pending, as a parent may leave it through exec: taken
// at the process's first instruction.
std::function<void(TextOut &)> PendingAtExec(const char *signal) {
    return [signal](TextOut &t) {
        t.Launch(std::string("exec perl -MPOSIX -e 'sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIG") + signal +
                 ")); kill \"" + signal + "\", $$; exec @ARGV' \"$1\" 2>stderr");
    };
}

// An X server that takes the connection and never answers: the program waits inside the toolkit's
// start, before any of its own handling of the window system.
void SignalWhileTheToolkitConnects(TextOut &t) {
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int number = 100;
    for (; number < 1000; ++number) {
        address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
        if (bind(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) break;
    }
    ASSERT_EQ(listen(server, 1), 0) << "no free port for an X server";
    t.Launch("exec \"$1\" 2>stderr", "127.0.0.1:" + std::to_string(number));
    const int connection = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(connection, 0);
    kill(t.program->Pid(), SIGTERM);
    t.program->WaitForExit(Patience);  // with the connection still open: closed, it would end the start
    close(connection);
    close(server);
}

const StartAttack StartAttacks[] = {
    {"SigtermPendingAtExec", PendingAtExec("TERM")},
    {"SigintPendingAtExec", PendingAtExec("INT")},
    {"SighupPendingAtExec", PendingAtExec("HUP")},
    {"SigtermWhileTheToolkitConnects", SignalWhileTheToolkitConnects},
};

void PrintTo(const StartAttack &c, std::ostream *out) { *out << c.name; }

}  // namespace

class AtStart : public TextOut, public ::testing::WithParamInterface<StartAttack> {};

// A close signal at any moment of the start, before the program's objects are made too, ends it
// with 0 and nothing said; the log, where one was made, is whole (empty: no click came).
TEST_P(AtStart, ACloseSignalEndsTheProgramWithZero) {
    ASSERT_NO_FATAL_FAILURE(GetParam().attack(*this));
    EXPECT_EQ(program->WaitForExit(Patience), std::optional<int>(0));
    EXPECT_EQ(ReadFile(dir.File("stderr")), "");
    if (std::filesystem::exists(dir.File("Log.txt"))) {
        EXPECT_EQ(ReadFile(dir.File("Log.txt")), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, AtStart, ::testing::ValuesIn(StartAttacks), [](const auto &c) { return std::string(c.param.name); });
