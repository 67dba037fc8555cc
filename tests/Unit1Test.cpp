#include "FaultInjection.h"
#include "TThread.h"
#include "TThreadRegistry.h"
#include "app/ProgramObjects.h"
#include "producers/CCrazy.h"
#include "producers/CTest.h"
#include "producers/NumberedLine.h"
#include "support/DesignedForm.h"
#include "support/ProgramFixture.h"
#include "support/WorkerLines.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using MainForm = ProgramFixture;

}  // namespace

TEST_F(MainForm, IsBuiltAsItsResourceDescribes) {
    const DesignedForm designed;
    struct Control {
        TControl *control;
        const char *name;  // in the resource
    };
    for (const Control &c : {Control{Form1, "Form1"}, Control{Form1->Memo1, "Memo1"}, Control{Form1->Button2, "Button2"},
                             Control{Form1->Button1, "Button1"}}) {
        SCOPED_TRACE(c.control->Name.c_str());
        const DesignedForm::Bounds b = designed.BoundsOf(c.name);
        EXPECT_EQ(c.control->Left(), b.left);
        EXPECT_EQ(c.control->Top(), b.top);
        EXPECT_EQ(c.control->Width(), b.width);
        EXPECT_EQ(c.control->Height(), b.height);
    }
    // The form's size is its whole window's: the client area is what the frame and caption leave,
    // nothing where the toolkit draws no frame (offscreen), a few pixels on a desktop.
    const DesignedForm::Bounds form = designed.BoundsOf("Form1");
    EXPECT_LE(Form1->ClientWidth(), form.width);
    EXPECT_GT(Form1->ClientWidth(), form.width - 40);
    EXPECT_LE(Form1->ClientHeight(), form.height);
    EXPECT_GT(Form1->ClientHeight(), form.height - 80);
    EXPECT_GE(form.height - Form1->ClientHeight(), form.width - Form1->ClientWidth());  // the caption is on top of the border
    EXPECT_STREQ(Form1->Caption().c_str(), "Form1");
    EXPECT_EQ(Form1->FontPixelHeight(), designed.FontPixelHeight());
    EXPECT_STREQ(Form1->Button1->Caption().c_str(), "Crazy Text Out");
    EXPECT_STREQ(Form1->Button2->Caption().c_str(), "Smart Text Out");
    EXPECT_EQ(MemoLines(), std::vector<std::string>{"Memo1"});
    EXPECT_EQ(Form1->Memo1->ScrollBars(), ssVertical);
    EXPECT_TRUE(Form1->Memo1->WordWrap());
    EXPECT_EQ(Form1->FindNextControl(Form1->Memo1), Form1->Button2);
    EXPECT_EQ(Form1->FindNextControl(Form1->Button2), Form1->Button1);
    EXPECT_EQ(Application->MainForm, Form1);
}

TEST_F(MainForm, IsScaledFromTheResourcesPixelsPerInchToTheScreens) {
    // Designed at 64 pixels per inch, with the font and PixelsPerInch after the sizes and the
    // controls after the form's properties, as a designer writes them.
    const char *resource = "object Form1: TForm1\n  Left = 10\n  Top = 21\n  Width = 300\n  Height = 201\n"
                           "  Font.Height = -11\n  Font.Name = 'MS Sans Serif'\n  PixelsPerInch = 64\n"
                           "  object Button1: TButton\n    Left = 16\n    Top = 33\n    Width = 153\n    Height = 57\n  end\nend\n";
    TForm1 form(Application);
    TFormClassBinder<TForm1> binder(form, TForm1::FormClass);
    form.ReadResource(resource, "scaled.dfm", binder);

    const int screen = TForm::ScreenPixelsPerInch();
    const auto scaled = [screen](int value) { return static_cast<int>(std::lround(value * screen / 64.0)); };
    struct Bounds {
        TControl *control;
        int left, top, width, height;
    };
    for (const Bounds &b : {Bounds{&form, 10, 21, 300, 201}, Bounds{form.Button1, 16, 33, 153, 57}}) {
        SCOPED_TRACE(b.control->Name.c_str());
        EXPECT_EQ(b.control->Left(), scaled(b.left));
        EXPECT_EQ(b.control->Top(), scaled(b.top));
        EXPECT_EQ(b.control->Width(), scaled(b.width));
        EXPECT_EQ(b.control->Height(), scaled(b.height));
    }
    EXPECT_EQ(form.FontPixelHeight(), scaled(11));
}

TEST_F(MainForm, AFaultyResourceNamesItsLine) {
    struct Case {
        const char *resource;
        const char *error;
    };
    const Case cases[] = {
        {"object Form1: TForm1\n  object Grid1: TGrid\n  end\nend\n", "bad.dfm:2: unknown class TGrid"},
        {"object Form1: TForm1\n  Caption = 'x'\n  Colour = clRed\nend\n", "bad.dfm:3: TForm has no property Colour"},
        {"object Form1: TForm1\n  object Button1: TButton\n    OnClick = Nowhere\n  end\nend\n",
         "bad.dfm:3: the form has no handler Nowhere"},
        {"object Form1: TForm1\n  Left = 'ten'\nend\n", "bad.dfm:2: Left takes an integer"},
        {"object Form1: TForm1\n  Caption = 'open\nend\n", "bad.dfm:2: unterminated string"},
        {"object Form1: TForm1\n  Left 5\nend\n", "bad.dfm:2: expected '=' after the property name"},
        {"object Form1: TForm1\n  object Memo9: TMemo\n  end\nend\n", "bad.dfm:2: the form has no field Memo9"},
        {"object Form1: TForm2\nend\n", "bad.dfm:1: the resource describes TForm2, not TForm1"},
        {"object Form1: TForm1\n", "bad.dfm:2: expected a property, 'object' or 'end'"},
        {"object Form1: TForm1\n  PixelsPerInch = 0\nend\n", "bad.dfm:2: PixelsPerInch takes a number from 1 to 10000"},
    };
    for (const Case &c : cases) {
        TForm1 form(Application);
        TFormClassBinder<TForm1> binder(form, TForm1::FormClass);
        try {
            form.ReadResource(c.resource, "bad.dfm", binder);
            ADD_FAILURE() << "accepted: " << c.resource;
        } catch (const Exception &e) {
            EXPECT_STREQ(e.Message.c_str(), c.error);
        }
    }
}

TEST_F(MainForm, OutputTextLogsEachBatchWholeAndShowsItsLines) {
    // Each batch goes to the log in one append, so that another writer of the file cannot come
    // between its lines.
    std::atomic<int> appends{0};
    FaultInjection::Arm(FaultInjection::Point::FileAppend, [&] { ++appends; }, 100);
    // The log has a batch before the text box gets it: what was shown is in the log, however the
    // program ends meanwhile.
    std::vector<std::string> logWhenShown;
    FaultInjection::Arm(FaultInjection::Point::MemoAdd, [&] { logWhenShown.push_back(LogBytes()); }, 100);
    AnsiString empty;
    Form1->OutputText(empty);
    EXPECT_EQ(MemoLines(), std::vector<std::string>{"Memo1"});
    EXPECT_EQ(LogBytes(), "");

    AnsiString one("one line\r\n");
    Form1->OutputText(one);
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{"Memo1", "one line"}));

    // From another thread, as the display thread calls it; bytes that are not ASCII and a '%'
    // pass through unchanged, and so does an empty line.
    std::thread display([] {
        AnsiString batch("100% \xe9t\xe9 %s %d\r\n\r\nlast\r\n");
        Form1->OutputText(batch);
    });
    ServeUntilLines(5);
    display.join();

    EXPECT_EQ(MemoLines(), (std::vector<std::string>{"Memo1", "one line", "100% \xe9t\xe9 %s %d", "", "last"}));
    EXPECT_EQ(LogBytes(), "one line\r\n100% \xe9t\xe9 %s %d\r\n\r\nlast\r\n");
    FaultInjection::DisarmAll();
    EXPECT_EQ(appends, 2) << "each batch is to be one write to the log, however many lines it has";
    EXPECT_EQ(logWhenShown, (std::vector<std::string>{"one line\r\n", LogBytes()})) << "a batch is to be logged before it is shown";
}

TEST_F(MainForm, CrazyTextOutWritesEveryLineStraightIntoTheTextBoxOnly) {
    Form1->Button1->Click();
    ServeUntilLines(1 + 10 * 1001);
    TThread::TerminateAndWaitForAll();

    EXPECT_EQ(CheckWorkerLines(ShownLines(), 1), "");
    EXPECT_EQ(LogBytes(), "");
}

TEST_F(MainForm, SmartTextOutShowsAndLogsEveryLineInBatchesAnIntervalApart) {
    // Each batch is one append to the log; its moments show the display thread's period.
    using Clock = std::chrono::steady_clock;
    std::mutex lock;  // guards appends
    std::vector<Clock::time_point> appends;
    FaultInjection::Arm(
        FaultInjection::Point::FileAppend,
        [&] {
            std::lock_guard<std::mutex> guard(lock);
            appends.push_back(Clock::now());
        },
        1 << 30);
    const long handoffsBefore = TThread::SynchronizeCalls();
    Form1->Button2->Click();
    ServeUntilLines(1 + 10 * 1001);
    TThread::TerminateAndWaitForAll();
    FaultInjection::DisarmAll();

    const std::vector<std::string> shown = ShownLines();
    EXPECT_EQ(CheckWorkerLines(shown, 1), "");
    EXPECT_EQ(LogLines(), shown);
    // One hand-off to the window's thread a batch, one a display cycle at most: a path that handed
    // over each line would make 10,010; even a run slowed a hundredfold makes far fewer than 1001.
    EXPECT_LT(TThread::SynchronizeCalls() - handoffsBefore, 1001);
    // The display thread sleeps 100 ms between two cycles, so batches are never closer than that;
    // and a sleep never ends early by much, while the longest sleeps of a busy machine make only
    // some gaps longer, so the closest two are less than two intervals apart. (A Windows sleep may
    // end a timer tick early.)
    ASSERT_GE(appends.size(), 3u) << "one click's ten workers take a second, some ten intervals";
    double closest = 1e9;
    for (std::size_t i = 1; i < appends.size(); ++i) {
        const double gap = std::chrono::duration<double, std::milli>(appends[i] - appends[i - 1]).count();
        ASSERT_GE(gap, 100 - 16) << "batch " << i + 1 << " followed the one before after " << gap << " ms, within one interval";
        closest = std::min(closest, gap);
    }
    EXPECT_LT(closest, 2 * 100) << "no two batches of " << appends.size() << " came within two intervals of each other";
}

// A worker writes 1001 lines, a pause between one and the next, whichever way its lines go: no
// line comes within half a millisecond of the last. Seen where each line arrives on its way: the
// queue's list for a queued worker, the text box for a direct one, each the only one there; and
// once both workers have ended, so that a worker that writes too few fails at once.
TEST_F(MainForm, AWorkerWrites1001LinesWithAPauseBetweenThem) {
    using Clock = std::chrono::steady_clock;
    struct Case {
        const char *name;
        FaultInjection::Point arrives;
        void (*start)();
        std::vector<Clock::time_point> times = {};
    };
    Case cases[] = {
        {"queued", FaultInjection::Point::ListAdd, [] { new CTest(0, false); }},
        {"direct", FaultInjection::Point::MemoAdd, [] { new CCrazy(0, false); }},
    };
    std::mutex lock;  // guards each case's times
    for (Case &c : cases)
        FaultInjection::Arm(c.arrives, [&] {
            const std::lock_guard<std::mutex> guard(lock);
            c.times.push_back(Clock::now());
        }, 2000);
    const int before = TThreadRegistry::Instance().Running();
    for (const Case &c : cases) c.start();
    ServeUntil([&] { return TThreadRegistry::Instance().Running() == before; });
    FaultInjection::DisarmAll();

    for (const Case &c : cases) {
        EXPECT_EQ(c.times.size(), 1001u) << c.name << ": a worker writes its counts 0 to 1000";
        int close = 0;
        for (std::size_t i = 1; i < c.times.size(); ++i) close += c.times[i] - c.times[i - 1] < std::chrono::microseconds(500);
        EXPECT_EQ(close, 0) << c.name << ": lines of one worker less than half a millisecond apart, without the pause between them";
    }
    std::vector<std::string> direct;
    for (int number = 0; number <= 1000; ++number) direct.push_back(NumberedLine(0, number).c_str());
    EXPECT_EQ(ShownLines(), direct);
}

TEST_F(MainForm, ARunWithNoClickLeavesTheLogEmpty) {
    Form1->Close();
    Application->Run();

    EXPECT_TRUE(std::filesystem::is_regular_file("Log.txt"));  // made, or emptied, at the start
    EXPECT_EQ(LogBytes(), "");
    EXPECT_EQ(MemoLines(), std::vector<std::string>{"Memo1"});
    EXPECT_TRUE(raised.empty());
}

// Rounds of one click on each button, overlapping: every line shown once and whole, the queued
// ones logged once too.
class OverlappingClicks : public ProgramFixture, public ::testing::WithParamInterface<int> {};

TEST_P(OverlappingClicks, LoseDoubleAndSpliceNothing) {
#ifdef _WIN32
    // Wine makes 400 threads at once too slowly for a test: there the large row is left out.
    if (GetParam() > 2) GTEST_SKIP() << "too many threads at once for Wine";
#endif
    const int rounds = GetParam();
    for (int i = 0; i < rounds; ++i) {
        Form1->Button1->Click();
        Form1->Button2->Click();
    }
    ServeUntilLines(1 + 2 * rounds * 10 * 1001);
    TThread::TerminateAndWaitForAll();

    EXPECT_EQ(CheckWorkerLines(ShownLines(), 2 * rounds), "");
    EXPECT_EQ(CheckWorkerLines(LogLines(), rounds), "");
    EXPECT_TRUE(raised.empty());
}

INSTANTIATE_TEST_SUITE_P(MainForm, OverlappingClicks, ::testing::Values(2, 20),
                         [](const auto &c) { return std::to_string(c.param) + "Rounds"; });

TEST_F(MainForm, ClosingMidRunEndsEveryThreadAndKeepsWholeLines) {
    Form1->Button1->Click();
    Form1->Button2->Click();
    ServeUntilLines(2000);

    Form1->Close();
    Application->Run();  // returns at once: the main form is closed, so it only ends the threads

    const std::vector<std::string> shown = ShownLines();
    EXPECT_EQ(CheckWorkerLines(shown, 2, {.complete = false}), "");
    EXPECT_EQ(CheckWorkerLines(LogLines(), 1, {.complete = false}), "");
    // Nothing is left to reach the form: a last batch would have added lines by now.
    EXPECT_EQ(Form1->Memo1->Lines->Count(), static_cast<int>(shown.size()) + 1);
}

TEST(NumberedLine, TheLongestIsKeptInItsStringWithoutAnAllocation) {
    EXPECT_LE(NumberedLine(10, 1000).Length(), AnsiString::InlineLength);
}
