#include "TThread.h"
#include "support/ProgramFixture.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <string>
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
    struct Case {
        const char *name;
        int start, length;  // -1: to the end of the text
    };
    const Case cases[] = {
        {"caret inside a line", 37, 0}, {"selection across lines", 50, 30}, {"caret at the end", -1, 0}, {"all selected", 0, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int end = TextEnd();
        const int start = c.start < 0 ? end : c.start, length = c.length < 0 ? end - start : c.length;
        memo->SetSelStart(start);
        memo->SetSelLength(length);
        EXPECT_EQ(memo->SelStart(), start);
        EXPECT_EQ(memo->SelLength(), length);
        const std::string before = Selected();

        const int count = memo->Lines->Count();
        for (int batch = 0; batch < 3; ++batch) memo->Lines->Add(Numbered(1000 * (batch + 1), 50));
        EXPECT_EQ(memo->Lines->Count(), count + 150);
        (void)memo->Lines->Text();

        EXPECT_EQ(memo->SelStart(), start);
        EXPECT_EQ(memo->SelLength(), length);
        EXPECT_EQ(Selected(), before);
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
