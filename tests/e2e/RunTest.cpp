#include "TextOutFixture.h"

#include "support/WorkerLines.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

// What a click of each button leaves: every worker's lines in the log, or in the text box.

TEST_F(TextOut, SmartTextOutLogsEveryLineAndTheProgramClosesWithZero) {
    Start();
    ClickSmart();
    // Each batch is on disk whole as soon as it is delivered, while the program still runs.
    WaitForLogLines(10010);

    EXPECT_EQ(Close(), std::optional<int>(0));
    const std::vector<std::string> lines = LogLines();
    EXPECT_EQ(lines.size(), 10010u);
    EXPECT_EQ(CheckWorkerLines(lines, 1), "");
}


// The text box read back as its user would: all of it selected and copied with the keyboard.
TEST_F(TextOut, CrazyTextOutFillsTheTextBoxWithEveryWorkersLinesInOrder) {
    Start();
    ClickCrazy();
    WaitForWorkersToEnd();
    ClickTheTextBox();  // the focus, which the click gave the button, back in the box
    // The box puts additions in once a frame: copy until the last of them is in.
    std::vector<std::string> lines;
    Eventually([&] {
        x.Key("ctrl+a ctrl+c");
        lines.clear();
        std::istringstream text(x.Clipboard());
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines.size() >= 1 + 10010;
    });

    ASSERT_EQ(lines.size(), 1u + 10010u);
    EXPECT_EQ(lines.front(), "Memo1");
    EXPECT_EQ(CheckWorkerLines(lines, 1, {.skip = 1}), "");
    EXPECT_EQ(Close(), std::optional<int>(0));
}

