#include "FaultInjection.h"
#include "TApplication.h"
#include "TThreadRegistry.h"
#include "WinMain.h"
#include "app/ProgramObjects.h"
#include "support/MessageBoxAnswerer.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <new>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What the making of the main form raises, and what the one error box then says.
struct Case {
    const char *name;
    void (*raise)();
    const char *shown;
};

void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

class Guard : public ::testing::TestWithParam<Case> {};

}  // namespace

// WinMain's guard takes what escapes the start: it shows an Exception's message, anything else as
// an empty one, in one error box, returns 0, and the exit that follows ends every thread. The
// window never came, so the last run's log is left as it was.
TEST_P(Guard, ShowsWhatEscapedInOneBoxAndReturnsZero) {
    const std::string lastRun = "[#0] The Thread has number 0\r\n";
    { std::ofstream("Log.txt", std::ios::binary) << lastRun; }
    Application->Initialize();  // the toolkit is up for the answerer; WinMain's own call finds it so
    FaultInjection::Arm(FaultInjection::Point::FormCreate, GetParam().raise);
    {
        MessageBoxAnswerer boxes;
        char commandLine[] = "";
        EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 1), 0);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{GetParam().shown});
    }
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Application->MainForm, nullptr);
    EXPECT_EQ(ReadFile("Log.txt"), lastRun);

    TApplication::Release();  // as the process's entry does once WinMain has returned
    EXPECT_EQ(TThreadRegistry::Instance().Running(), 0);
}

// A close request (a signal, the session's end) while that box is up, before any form exists: the
// box ends unanswered, and so does the program.
TEST(WinMain, ACloseRequestEndsTheErrorBoxAndTheProgram) {
    Application->Initialize();
    FaultInjection::Arm(FaultInjection::Point::FormCreate, [] { throw Exception("Cannot create a form"); });
    {
        MessageBoxAnswerer boxes([] { Application->Terminate(); });
        char commandLine[] = "";
        EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 1), 0);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Cannot create a form"});
    }
    TApplication::Release();
    EXPECT_EQ(TThreadRegistry::Instance().Running(), 0);
}

INSTANTIATE_TEST_SUITE_P(WinMain, Guard,
                         ::testing::Values(Case{"Exception", [] { throw Exception("Cannot create a form"); }, "Cannot create a form"},
                                           Case{"BadAlloc", [] { throw std::bad_alloc(); }, ""},
                                           Case{"Int", [] { throw 42; }, ""}),
                         [](const auto &c) { return std::string(c.param.name); });
