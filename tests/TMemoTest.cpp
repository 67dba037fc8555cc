#include "Exception.h"
#include "FaultInjection.h"
#include "TThread.h"
#include "support/Keyboard.h"
#include "support/OutsideEdit.h"
#include "support/ProgramFixture.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// The program's text box, holding "Memo1" and 200 numbered lines, all in the control.
class TextBox : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        memo = Form1->Memo1;
        memo->Lines->Add(Numbered(1, 200));
        (void)memo->Lines->Text();
    }

    static std::string Numbered(int first, int count) {
        std::string text;
        for (int i = first; i < first + count; ++i) text += (i > first ? "\r\n" : "") + ("line " + std::to_string(i));
        return text;
    }

    std::string Selected() { return memo->Lines->Text().ToStdString().substr(memo->SelStart(), memo->SelLength()); }
    int TextEnd() { return memo->Lines->Text().Length() - 2; }  // before the CR LF that ends the last line

    TMemo *memo = nullptr;
};

}  // namespace

TEST_F(TextBox, AdditionsLeaveTheCaretAndTheSelectionOnTheirText) {
    constexpr int End = -1;  // the end of the text
    struct Case {
        const char *name;
        int start, length;  // length End: to the end of the text; negative: made upwards, the caret at its start
    };
    const Case cases[] = {{"caret inside a line", 37, 0},
                          {"selection across lines", 50, 30},
                          {"caret at the end", End, 0},
                          {"all selected", 0, End},
                          {"selection made upwards across lines", 300, -120},
                          {"selection made upwards inside a line", 60, -4},
                          {"selection made upwards from the end", End, -45}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int end = TextEnd();
        const int anchor = c.start == End ? end : c.start, caret = c.length == End ? end : anchor + c.length;
        memo->SetSelStart(anchor);
        memo->SetSelLength(caret - anchor);
        EXPECT_EQ(memo->SelStart(), std::min(anchor, caret));
        EXPECT_EQ(memo->SelLength(), std::abs(caret - anchor));
        EXPECT_EQ(memo->SelCaret(), caret);
        const std::string before = Selected();

        // Each batch a put of its own, as lines arrive while the user selects.
        const int count = memo->Lines->Count();
        for (int batch = 0; batch < 3; ++batch) {
            memo->Lines->Add(Numbered(1000 * (batch + 1), 50));
            (void)memo->Lines->Text();
        }
        EXPECT_EQ(memo->Lines->Count(), count + 150);

        EXPECT_EQ(memo->SelStart(), std::min(anchor, caret));
        EXPECT_EQ(memo->SelLength(), std::abs(caret - anchor));
        EXPECT_EQ(memo->SelCaret(), caret);
        EXPECT_EQ(Selected(), before);
    }
}

TEST_F(TextBox, AdditionsGoAfterTheTextAsAnotherProgramOrTheUserLeftIt) {
    struct Case {
        const char *name;
        OutsideEdit edit;
        std::string text;
    };
    const Case cases[] = {{"its text set, longer than before", OutsideEdit::SetText, Numbered(5000, 400)},
                          {"its text set, shorter than before", OutsideEdit::SetText, "one\r\ntwo"},
                          {"its selection replaced", OutsideEdit::ReplaceSelection, "x\r\ny\r\nz"},
                          {"typed at", OutsideEdit::Type, "ab\r\nc"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        memo->SetSelStart(3);
        EditFromOutside(*memo, c.edit, c.text);
        std::vector<std::string> lines = MemoLines();
        for (int batch = 0; batch < 2; ++batch) {
            EXPECT_EQ(memo->Lines->Add(Numbered(9000 + 100 * batch, 20)), static_cast<int>(lines.size()));
            for (int i = 0; i < 20; ++i) lines.push_back("line " + std::to_string(9000 + 100 * batch + i));
            EXPECT_EQ(memo->Lines->Count(), static_cast<int>(lines.size()));
            (void)memo->Lines->Text();  // in the control
        }
        EXPECT_EQ(MemoLines(), lines);
        EXPECT_EQ(memo->Lines->Count(), static_cast<int>(lines.size()));
    }
}

TEST_F(TextBox, TheViewFollowsTheEndOnlyWhenItWasThere) {
    memo->SetSelStart(20);
    memo->SetTopLine(1000000);
    const int end = memo->TopLine();
    ASSERT_GT(end, 100);  // scrolled to the end of 201 lines

    // Put in by the frame's passes, as a run does.
    memo->Lines->Add(Numbered(201, 50));
    ServeUntil([&] { return memo->TopLine() == end + 50; });
    EXPECT_EQ(memo->SelStart(), 20);
    EXPECT_EQ(memo->SelLength(), 0);

    // Scrolled up, with the caret at the end, where the additions go in: the view stays.
    const int caret = TextEnd();
    memo->SetSelStart(caret);
    memo->SetTopLine(30);
    ASSERT_EQ(memo->TopLine(), 30);
    memo->Lines->Add(Numbered(251, 50));
    (void)memo->Lines->Text();
    EXPECT_EQ(memo->TopLine(), 30);
    EXPECT_EQ(memo->SelStart(), caret);

    memo->SetTopLine(1000000);
    EXPECT_EQ(memo->TopLine(), end + 100);
}

TEST_F(TextBox, ALoneCrOrLfEndsALineAsCrLfDoes) {
    memo->Lines->Add("a\rb\nc\r\nd\n\re");
    EXPECT_EQ(memo->Lines->Count(), 1 + 200 + 6);
    const std::vector<std::string> lines = MemoLines();
    ASSERT_EQ(lines.size(), 1u + 200 + 6);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()),
              (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
    EXPECT_EQ(memo->Lines->Count(), 1 + 200 + 6);
}

// Additions go in in the order they were made, one line or many, from the window's thread or
// another, however many lines still wait to go in when one comes.
TEST_F(TextBox, AdditionsGoInInTheOrderTheyWereMade) {
    std::vector<std::string> expected = MemoLines();
    const auto added = [&](const std::string &text) {
        for (std::size_t at = 0;;) {
            const std::size_t end = text.find("\r\n", at);
            expected.push_back(text.substr(at, end - at));
            if (end == std::string::npos) return text;
            at = end + 2;
        }
    };
    memo->Lines->Add(added(Numbered(1000, 3000)).c_str());  // a backlog of several passes
    memo->Lines->Add(added("one").c_str());
    memo->Lines->Add(added(Numbered(5000, 2)).c_str());
    memo->Lines->Add(added("two").c_str());
    std::thread other([&, text = added("from another thread")] { memo->Lines->Add(text.c_str()); });
    ServeUntilLines(static_cast<int>(expected.size()));
    other.join();
    memo->Lines->Add(added("three").c_str());
    EXPECT_EQ(MemoLines(), expected) << "an addition went in ahead of one made before it";
}

// Tab in the text box moves the focus on, as it does from the buttons, round the form in tab
// order; it types nothing.
TEST_F(TextBox, TabMovesTheFocusOnAndTypesNothing) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the window is drawn with the help of the toolkit's thread pool, whose own locks ThreadSanitizer "
                    "does not see: it takes the pool's threads reusing memory for races";
#endif
    struct Case {
        TControl *from, *to;
    };
    const std::string text = memo->Lines->Text().ToStdString();
    for (const Case &c : {Case{memo, Form1->Button2}, Case{Form1->Button2, Form1->Button1}, Case{Form1->Button1, memo}}) {
        SCOPED_TRACE(c.from->Name.c_str());
        TControl *focused = PressTab(*Form1, *c.from);
        EXPECT_EQ(focused ? focused->Name.ToStdString() : "none", c.to->Name.ToStdString()) << "Tab is to move the focus to the next control";
        EXPECT_TRUE(memo->Lines->Text().ToStdString() == text) << "Tab typed into the text box";
    }
}

TEST_F(TextBox, ACallThatTakesTheBoxAwayDuringItsPassesEndsThem) {
    // A backlog of many passes, one after another, and a thread whose additions are served after
    // each; the first one served once two passes have gone in takes the box away.
    memo->SetTopLine(1000000);
    memo->Lines->Add(Numbered(1000, 20000));
    int top = memo->TopLine(), passes = 0;
    std::atomic<bool> gone = false;
    FaultInjection::Arm(
        FaultInjection::Point::MemoAdd,
        [&] {
            if (memo->TopLine() != top) ++passes;  // the view follows the end
            top = memo->TopLine();
            if (passes < 2) return;
            delete memo;
            Form1->Memo1 = nullptr;
            gone = true;
            throw Exception("the box is gone");
        },
        1 << 30);
    std::thread adder([&] {
        try {
            while (true) memo->Lines->Add("one more");
        } catch (const Exception &) {  // the box went
        }
    });
    ServeUntil([&] { return gone.load(); });
    adder.join();
    FaultInjection::DisarmAll();
    Application->ProcessMessages();  // whatever was on its way to the box
}
