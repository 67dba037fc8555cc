#include "FaultInjection.h"
#include "TNotices.h"
#include "TPendingText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <new>
#include <string>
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

using std::chrono::microseconds;

// A control whose put costs `perPut` plus `perLine` a line, on a clock that moves only by what the
// puts cost; `slower(pass)` is how many times its usual cost pass number `pass` (from 0) takes.
struct FakeControl {
    double perPut, perLine;  // microseconds
    std::function<double(int pass)> slower = {};  // none: never
    // From pass number `from` on, the control costs this instead: a box that has grown, a font that changed.
    int from = -1;
    double laterPerPut = 0, laterPerLine = 0;

    double Slower(int pass) const { return slower ? slower(pass) : 1.0; }
};

struct Pass {
    int lines;
    double cost;  // microseconds
};

std::vector<Pass> Passes(const FakeControl &control, int count) {
    std::chrono::steady_clock::time_point now{};
    TPendingText pending("\n", [&] { return now; });
    for (int i = 0; i < 1000000; ++i) pending.Add("line");
    std::vector<Pass> passes;
    for (int i = 0; i < count; ++i)
        pending.PutPass([&](const std::string &, int lines) {
            const bool later = control.from >= 0 && i >= control.from;
            const double usual = (later ? control.laterPerPut : control.perPut) + lines * (later ? control.laterPerLine : control.perLine);
            const double cost = usual * control.Slower(i);
            passes.push_back({lines, cost});
            now += microseconds(static_cast<long>(cost));
        });
    return passes;
}

constexpr double Budget = std::chrono::duration<double, std::micro>(TPassPlanner::PassBudget).count();
constexpr double Frame = std::chrono::duration<double, std::micro>(TPassPlanner::Frame).count();

}  // namespace

TEST(TPendingText, PassesFitTheBudgetWithinAFrameWhateverTheControlAndTheMachine) {
    struct Case {
        const char *name;
        FakeControl control;
        int settled;  // the pass from which on passes cost within [low, high] x the budget
        double low, high;
        int passes = 40;
    };
    const double frames = Frame / Budget;
    const Case cases[] = {
        {"fast control: by the line", {200, 5}, 4, 0.8, 1.05},
        {"fast control, a pass in every seven three times as slow (a busy machine)",
         {200, 5, [](int pass) { return pass % 7 == 3 ? 3.0 : 1.0; }}, 4, 0.8, 1.05},
        // A put alone costs more than the budget: twice as long on lines, so long as that fits a frame.
        {"slow control: 9 ms a put", {9000, 45}, 4, 3 * 0.95 * 9000 / Budget, 3 * 1.05 * 9000 / Budget},
        {"slow control: 15 ms a put, its first ten times as slow (cold)",
         {15000, 70, [](int pass) { return pass == 0 ? 10.0 : 1.0; }}, 8, 0.95 * frames, frames},
        {"slow control: 45 ms a put, more than a frame", {45000, 45}, 4, 2 * 0.95 * 45000 / Budget, 2 * 1.05 * 45000 / Budget},
        {"dearer by the line half-way", {200, 5, {}, 20, 200, 20}, 20 + TPassPlanner::RecentPasses + 1, 0.8, 1.05},
        {"cheaper by the line half-way", {200, 20, {}, 20, 200, 5}, 20 + 3, 0.8, 1.05},
        {"dearer by the put half-way", {200, 5, {}, 20, 4000, 5}, 20 + TPassPlanner::RecentPasses + 1, 0.8, 1.6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Pass> passes = Passes(c.control, c.passes);
        ASSERT_EQ(passes.size(), static_cast<std::size_t>(c.passes));
        int off = 0;
        for (int i = 0; i < c.passes; ++i) {
            SCOPED_TRACE("pass " + std::to_string(i) + ": " + std::to_string(passes[i].lines) + " lines");
            EXPECT_GE(passes[i].lines, TPassPlanner::MinPassLines);
            if (i < c.settled) continue;
            const double usual = passes[i].cost / c.control.Slower(i);  // what the machine's own slowness adds left out
            if (usual < c.low * Budget || usual > c.high * Budget) ++off;
            EXPECT_LE(usual, 1.6 * c.high * Budget);
        }
        // A pass in every few of another size, to tell the parts of a put's cost apart.
        EXPECT_LE(off, (c.passes - c.settled) / TPassPlanner::RecentPasses + 1);
    }
}

TEST(TPendingText, OneSlowPassLeavesTheNextPassesAsTheyWere) {
    const auto slowAt10 = [](int pass) { return pass == 10 ? 5.0 : 1.0; };
    for (const FakeControl &control : {FakeControl{200, 5}, FakeControl{9000, 45}, FakeControl{45000, 45}}) {
        FakeControl slowed = control;
        slowed.slower = slowAt10;
        const std::vector<Pass> usual = Passes(control, 20), slow = Passes(slowed, 20);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(slow[i].lines, usual[i].lines) << "pass " << i;
    }
}

TEST(TPendingText, AControlThatCostsOnlyByThePutGetsTwiceTheLinesEachPass) {
    // The first pass cannot tell the parts of its cost apart and is taken as all by the line.
    const std::vector<Pass> passes = Passes({20000, 0}, 7);
    EXPECT_LT(passes[1].lines, passes[0].lines);
    for (int i = 3; i < 7; ++i) EXPECT_EQ(passes[i].lines, 2 * passes[i - 1].lines) << "pass " << i;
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

// A control out of room takes none of a pass: those lines are counted and gone, the user is told
// once however many passes find no room, the passes after them go on from the next line, and the
// count is said when the text goes.
TEST(TPendingText, LinesAControlHasNoRoomForAreCountedAndToldOnce) {
    TNotices::TakeAll();
    int offered = 0, refused = 0, passes = 0;
    testing::internal::CaptureStderr();
    {
        TPendingText pending("\n");
        for (int i = 0; i < 50000; ++i) pending.Add(std::to_string(i).c_str());
        while (pending.PutPass([&](const std::string &text, int lines) {
            EXPECT_EQ(text.substr(0, text.find('\n')), std::to_string(offered)) << "pass " << passes;
            offered += lines;
            if (++passes == 2 || passes == 3) {
                refused += lines;
                throw std::bad_alloc();
            }
        })) {}
        EXPECT_EQ(pending.NotShown(), refused);
    }
    const std::string told = "The text box has run out of memory: lines it has no room for are not shown";
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              told + "\n" + std::to_string(refused) + " lines could not be shown in the text box: memory ran out\n");
    ASSERT_GE(passes, 4);
    EXPECT_EQ(offered, 50000);
    const std::vector<AnsiString> notices = TNotices::TakeAll();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].ToStdString(), told + ".");
}

// An addition that memory runs out for part-way is kept not at all, rather than as far as it got:
// part of a line would show as if it were all of it.
TEST(TPendingText, AnAdditionMemoryRunsOutForPartWayIsDroppedWhole) {
    TNotices::TakeAll();
    TPendingText pending("|");
    pending.Add("before");
    FaultInjection::Arm(FaultInjection::Point::PendingLine, [] { throw std::bad_alloc(); });
    pending.Add("one\r\ntwo\nthree");
    FaultInjection::DisarmAll();
    pending.Add("after");
    EXPECT_EQ(pending.Lines(), 2);
    EXPECT_EQ(pending.NotShown(), 3);
    EXPECT_EQ(pending.Take(10), "before|after");
    EXPECT_EQ(TNotices::TakeAll().size(), 1u);
}
