#include "TextOutFixture.h"

#include "support/WorkerLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The program closed, or its X connection lost, at any moment of a run.

namespace {

// A moment to close the window at, and how many "Smart Text Out" clicks came before it.
struct Moment {
    const char *name;
    std::function<void(TextOut &)> before;
    int smartClicks;
};

// A moment and a way to close, by their places in CloseAt::Moments() and in Ways.
struct CloseCase {
    std::size_t moment, way;
};

}  // namespace

struct Way {
    const char *name;
    TextOut::Ending ending;
};
const Way Ways[] = {{"Window", TextOut::Ending::Window},
                    {"Destroyed", TextOut::Ending::Destroyed},
                    {"SIGTERM", TextOut::Ending::Sigterm},
                    {"SIGINT", TextOut::Ending::Sigint},
                    {"SIGHUP", TextOut::Ending::Sighup}};

class CloseAt : public TextOut, public ::testing::WithParamInterface<CloseCase> {
public:
    static const std::vector<Moment> &Moments();
};

namespace {

std::string NameOf(const CloseCase &c) { return std::string(CloseAt::Moments()[c.moment].name) + "_" + Ways[c.way].name; }

void PrintTo(const CloseCase &c, std::ostream *out) { *out << NameOf(c); }

// Every moment, every way.
std::vector<CloseCase> CloseCases() {
    std::vector<CloseCase> cases;
    for (std::size_t moment = 0; moment < CloseAt::Moments().size(); ++moment)
        for (std::size_t way = 0; way < std::size(Ways); ++way) cases.push_back({moment, way});
    return cases;
}

}  // namespace

const std::vector<Moment> &CloseAt::Moments() {
    static const std::vector<Moment> moments = {
        {"BeforeAnyClick", [](TextOut &) {}, 0},
        {"MidSmartRun", [](TextOut &t) { t.ClickSmart(); t.WaitForWorkersToBeInto(300); }, 1},
        {"MidCrazyRun", [](TextOut &t) { t.ClickCrazy(); t.WaitForWorkersToBeInto(300); }, 0},
        {"MidBothRuns", [](TextOut &t) { t.ClickCrazy(); t.ClickSmart(); t.WaitForWorkersToBeInto(150); }, 1},
        {"RightAfterABurstOfClicks",
         [](TextOut &t) {
             for (int i = 0; i < 5; ++i) {
                 t.ClickSmart();
                 t.ClickCrazy();
             }
         },
         5},
    };
    return moments;
}

TEST_P(CloseAt, TheProgramExitsWithZeroAndTheLogHoldsOnlyWholeLines) {
    const Moment &moment = Moments()[GetParam().moment];
    Start();
    moment.before(*this);

    EXPECT_EQ(Close(Ways[GetParam().way].ending), std::optional<int>(0));
    EXPECT_EQ(CheckWorkerLines(LogLines(), std::max(moment.smartClicks, 1), {.complete = false}), "");
}

// For many rounds of them: ctest --repeat until-fail:N -R CloseAt.
INSTANTIATE_TEST_SUITE_P(Moments, CloseAt, ::testing::ValuesIn(CloseCases()), [](const auto &c) { return NameOf(c.param); });

namespace {

// How the X connection is lost.
struct Loss {
    const char *name;
    bool serverKilled;  // else another client cuts it
    bool stderrRead;    // else stderr is a pipe whose reader has gone
};

void PrintTo(const Loss &c, std::ostream *out) { *out << c.name; }

}  // namespace

// The X connection lost mid-run, the server gone or the connection cut by another client: the
// program says so in one line and ends with 1, and the log holds only whole lines, each worker's
// in order; with stderr a pipe nobody reads, the line is lost and the rest holds.
class ConnectionLost : public TextOut, public ::testing::WithParamInterface<Loss> {};

TEST_P(ConnectionLost, EndsWithOneAndTheLogWhole) {
    const Loss &c = GetParam();
    Start(c.stderrRead ? "exec \"$1\" 2>stderr" : std::string("exec ") + NobodyReadsStderr + "\"$1\"");
    ClickSmart();
    WaitForWorkersToStart();
    if (c.serverKilled) x.Kill();
    else x.KillClient(window);
    EXPECT_EQ(program->WaitForExit(Patience), std::optional<int>(1));
    if (c.stderrRead) {
        const std::string told = ReadFile(dir.File("stderr"));
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    }
    EXPECT_EQ(CheckWorkerLines(LogLines(), 1, {.complete = false}), "");
}

INSTANTIATE_TEST_SUITE_P(X, ConnectionLost,
                         ::testing::Values(Loss{"ServerKilled", true, true}, Loss{"ClientKilled", false, true},
                                           Loss{"ClientKilledStderrAPipeNobodyReads", false, false}),
                         [](const auto &c) { return std::string(c.param.name); });

