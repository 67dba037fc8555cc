#include "FaultInjection.h"
#include "TApplication.h"
#include "TThread.h"
#include "TThreadRegistry.h"
#include "WinMain.h"
#include "app/ProgramObjects.h"
#include "support/MessageBoxAnswerer.h"
#include "support/ScratchDir.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <new>
#include <ostream>
#include <string>
#include <thread>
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

namespace {

// How a thread of the test's own, running beside the program's until it is stopped, found the
// main form when it was: 0 still running, 1 the form there, 2 the form gone.
struct Watch {
    std::atomic<bool> formGone{false};
    std::atomic<int> stopped{0};
};

// Goes with the main form, which owns it.
class GoesWithTheForm : public TComponent {
public:
    GoesWithTheForm(TComponent *form, Watch &watch) : TComponent(form), watch_(watch) {}
    ~GoesWithTheForm() override { watch_.formGone = true; }

private:
    Watch &watch_;
};

// Once the form is there, clicks both buttons; `close` then closes it once lines are shown.
class Watcher : public TThread {
public:
    Watcher(Watch &watch, bool close) : TThread(false), watch_(watch), close_(close) { FreeOnTerminate = true; }

protected:
    void Execute() override {
        using namespace std::chrono_literals;
        bool clicked = false;
        while (!clicked && !Terminated) {
            TThread::Synchronize([&] {
                if (!Form1) return;
                new GoesWithTheForm(Form1, watch_);
                Form1->Button1->Click();
                Form1->Button2->Click();
                clicked = true;
            });
            std::this_thread::sleep_for(1ms);
        }
        while (close_ && !Terminated && Form1->Memo1->Lines->Count() < 2000) std::this_thread::sleep_for(1ms);
        if (close_) TThread::Synchronize([] { Form1->Close(); });
        while (!Terminated) std::this_thread::sleep_for(1ms);
        watch_.stopped = watch_.formGone ? 2 : 1;
    }

private:
    Watch &watch_;
    const bool close_;
};

}  // namespace

// The close ends every thread and waits for them, workers and display thread alike, before Run
// returns: the form and the log go after it, and no thread may reach them then.
TEST(TheClose, EndsEveryThreadBeforeTheFormAndTheLogGo) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the window is drawn with the help of the toolkit's thread pool, whose own locks ThreadSanitizer "
                    "does not see: it takes the pool's threads reusing memory for races";
#endif
    Application->Initialize();  // so that the watcher's first hand-off wakes the window's thread
    Watch watch;
    new Watcher(watch, true);
    char commandLine[] = "";
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 1), 0);
    EXPECT_EQ(TThreadRegistry::Instance().Running(), 0) << "threads still run once the window has closed";
    TApplication::Release();
    EXPECT_EQ(watch.stopped, 1) << "0: a thread still ran after the form went, 2: a thread was stopped only after it";
}

// The application's release ends every thread before it destroys the forms: where the program
// ends without its window's close (the session's end), threads still run when it comes.
TEST(TheClose, TheApplicationsReleaseEndsEveryThreadBeforeTheForms) {
    Application->Initialize();
    Application->CreateForm(&Form1);
    Watch watch;
    new Watcher(watch, false);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (Form1->Memo1->Lines->Count() < 2000) {
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "no lines shown";
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    TApplication::Release();
    EXPECT_EQ(watch.stopped, 1) << "0: a thread still ran after the form went, 2: a thread was stopped only after it";
    EXPECT_EQ(TThreadRegistry::Instance().Running(), 0) << "threads still run once the application is gone";
}
