#include "TPendingText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Put {
    std::string text;
    int lines;
};

std::vector<Put> PutAllPasses(TPendingText &pending) {
    std::vector<Put> puts;
    const TPendingText::Put put = [&](const std::string &text, int lines) { puts.push_back({text, lines}); };
    while (pending.PutPass(put)) {}
    return puts;
}

}  // namespace

TEST(TPendingText, EndsALineAtCrLfALoneCrAndALoneLf) {
    struct Case {
        std::vector<const char *> additions;
        const char *text;  // as handed out, "|" the control's line break
        int lines;
    };
    const Case cases[] = {
        {{"one"}, "one", 1},
        {{""}, "", 1},
        {{"a\r\nb"}, "a|b", 2},
        {{"a\rb", "c\nd"}, "a|b|c|d", 4},
        {{"a\n\rb"}, "a||b", 3},  // LF CR is two breaks: only CR LF is one
        {{"a\r\n\r\nb"}, "a||b", 3},
        {{"a\r\n"}, "a|", 2},
        {{"x", "", "y"}, "x||y", 3},
        {{"\xe9%s\t"}, "\xe9%s\t", 1},
    };
    for (const Case &c : cases) {
        TPendingText pending("|");
        for (const char *addition : c.additions) pending.Add(addition);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pending.Lines(), c.lines);
        EXPECT_EQ(pending.Take(1000), c.text);
        EXPECT_EQ(pending.Lines(), 0);
    }
}

TEST(TPendingText, TakesWholeLinesInOrderAcrossAdditions) {
    TPendingText pending("\r\n");
    pending.Add("1\r\n2\r\n3");
    pending.Add("4");
    pending.Add("5\n6");
    EXPECT_EQ(pending.Take(2), "1\r\n2");
    EXPECT_EQ(pending.Lines(), 4);
    EXPECT_EQ(pending.Take(0), "3");  // a take is never empty while lines wait
    pending.Add("7");
    EXPECT_EQ(pending.Take(3), "4\r\n5\r\n6");
    EXPECT_EQ(pending.Take(3), "7");
    EXPECT_EQ(pending.Take(3), "");
    pending.Add("8");
    pending.Clear();
    EXPECT_EQ(pending.Lines(), 0);
    EXPECT_EQ(pending.Take(1), "");
}

TEST(TPendingText, PassesPutABacklogWholeAndInOrder) {
    TPendingText pending("\n");
    std::string expected;
    for (int i = 0; i < 50000; ++i) {
        pending.Add(std::to_string(i).c_str());
        if (i > 0) expected += '\n';
        expected += std::to_string(i);
    }
    const std::vector<Put> puts = PutAllPasses(pending);
    EXPECT_GT(puts.size(), 1u);  // the first pass is a guess, never the whole backlog
    std::string joined;
    int lines = 0;
    for (const Put &put : puts) {
        EXPECT_GT(put.lines, 0);
        if (lines > 0) joined += '\n';
        joined += put.text;
        lines += put.lines;
    }
    EXPECT_EQ(lines, 50000);
    EXPECT_EQ(joined, expected);
    EXPECT_FALSE(pending.PutPass([](const std::string &, int) { ADD_FAILURE() << "nothing waits"; }));
}

namespace {

// What `count` passes take when the control costs at least `perPut` for a put and `perLine` a line.
std::vector<int> Passes(int count, std::chrono::microseconds perPut, std::chrono::microseconds perLine) {
    TPendingText pending("\n");
    for (int i = 0; i < 100000; ++i) pending.Add("line");
    std::vector<int> passes;
    for (int i = 0; i < count; ++i)
        pending.PutPass([&](const std::string &, int lines) {
            passes.push_back(lines);
            std::this_thread::sleep_for(perPut + lines * perLine);
        });
    return passes;
}

}  // namespace

TEST(TPendingText, ControlThatCostsByTheLineGetsPassesThatFitTheBudget) {
    // The first pass guesses 100 lines; at four budgets for them the next takes a quarter.
    const std::vector<int> passes = Passes(3, {}, 4 * TPendingText::PassBudget / 100);
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_LE(passes[1], passes[0] / 4);
    EXPECT_GE(passes[1], 1);
    EXPECT_LE(passes[2], passes[1]);
    EXPECT_GE(passes[2], TPendingText::MinPassLines);  // however dear a line, never a trickle
}

TEST(TPendingText, ControlThatCostsByThePutGetsGrowingPasses) {
    // Twenty budgets a put whatever it holds: a line at a time would never drain a backlog. The
    // first pass cannot tell the parts of its cost apart, the second can.
    const std::vector<int> passes = Passes(4, 20 * TPendingText::PassBudget, {});
    ASSERT_EQ(passes.size(), 4u);
    EXPECT_GE(passes[1], passes[0] / 4);
    EXPECT_GT(passes[2], passes[1]);
    EXPECT_GT(passes[3], passes[2]);
}

TEST(TPendingText, PutAllPutsEverythingAtOnce) {
    TPendingText pending("\n");
    for (int i = 0; i < 5000; ++i) pending.Add("line");
    int calls = 0;
    pending.PutAll([&](const std::string &text, int lines) {
        ++calls;
        EXPECT_EQ(lines, 5000);
        EXPECT_EQ(text.size(), 5000u * 5 - 1);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pending.Lines(), 0);
}
