#include "support/ChildProcess.h"
#include "support/ScratchDir.h"
#include "support/WorkerLines.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Where the form resource puts the buttons: the middle of Button1 and of Button2.
constexpr int ButtonY = 504 + 57 / 2;
constexpr int CrazyX = 16 + 153 / 2;
constexpr int SmartX = 232 + 153 / 2;

// The real program under a real X server, driven from outside as a user would.
class TextOut : public ::testing::Test {
public:
    void Start() {
        program = std::make_unique<ChildProcess>(std::vector<std::string>{TEXTOUT_PATH}, dir.Path().string(),
                                                 std::vector<std::string>{x.DisplayVariable()});
        window = x.FindWindow("Form1");
        ASSERT_FALSE(window.empty()) << "no window named Form1 appeared";
        idleThreads = program->OwnThreadCount();
    }

    void ClickSmart() { x.Click(window, SmartX, ButtonY); }
    void ClickCrazy() { x.Click(window, CrazyX, ButtonY); }

    // Waits until the workers of a click are running.
    void WaitForWorkersToStart() {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (program->OwnThreadCount() < idleThreads + 10 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no workers started";
    }

    // Waits until the workers of the clicks so far have come and gone.
    void WaitForWorkersToEnd() {
        WaitForWorkersToStart();
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (program->OwnThreadCount() > idleThreads && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the workers never ended";
    }

    // Closes the window as a window manager's close button does; returns the exit code, or nothing
    // when the program hangs. How long the exit took is reported, not judged: that is a benchmark.
    std::optional<int> Close() {
        const auto closed = std::chrono::steady_clock::now();
        x.SendClose(window);
        const std::optional<int> code = program->WaitForExit(30s);
        RecordProperty("close_to_exit_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                 std::chrono::steady_clock::now() - closed)
                                                                 .count()));
        return code;
    }

    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        EXPECT_EQ(SplitCrLfLines(ReadFile(dir.File("Log.txt")), lines), "");
        return lines;
    }

    Xvfb x;
    ScratchDir dir;
    std::unique_ptr<ChildProcess> program;
    std::string window;
    int idleThreads = 0;
};

}  // namespace

TEST_F(TextOut, SmartTextOutLogsEveryLineAndTheProgramClosesWithZero) {
    Start();
    ClickSmart();
    WaitForWorkersToEnd();
    // The last lines wait in the queue for the next display cycle (100 ms); give it twenty, so that
    // a loaded machine delivers them too before the close, which drops what is still queued.
    std::this_thread::sleep_for(2s);

    EXPECT_EQ(Close(), std::optional<int>(0));
    const std::vector<std::string> lines = LogLines();
    EXPECT_EQ(lines.size(), 10010u);
    EXPECT_EQ(CheckWorkerLines(lines, 1), "");
}

TEST_F(TextOut, TheWindowCarriesTheProgramsIconInItsDrawnSizes) {
    Start();
    const std::vector<std::pair<int, int>> sizes = x.IconSizes(window);
    for (const int size : {16, 24, 32, 48, 256})
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), std::pair(size, size)), sizes.end()) << size << " pixels";
    EXPECT_EQ(Close(), std::optional<int>(0));
}

TEST_F(TextOut, UnderAWindowManagerTheWholeWindowHasTheFormsSize) {
    x.StartWindowManager((dir.Path() / "window-manager").string());
    Start();
    // The manager frames the window after it has appeared; the client area is fitted after that.
    const std::optional<std::pair<int, int>> formSize = std::pair(436, 675);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    std::optional<std::pair<int, int>> framed;
    while ((framed = x.FramedSize(window)) != formSize && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(framed, formSize);
    EXPECT_EQ(Close(), std::optional<int>(0));
}

TEST_F(TextOut, AnUnopenableLogIsSurvived) {
    std::filesystem::create_directory(dir.Path() / "Log.txt");
    Start();
    ClickSmart();
    WaitForWorkersToEnd();

    EXPECT_EQ(Close(), std::optional<int>(0));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "Log.txt"));
}

namespace {

// A moment to close the window at, and how many "Smart Text Out" clicks came before it.
struct Moment {
    const char *name;
    std::function<void(TextOut &)> before;
    int smartClicks;
};

}  // namespace

class CloseAt : public TextOut, public ::testing::WithParamInterface<std::tuple<int, int>> {
public:
    static const std::vector<Moment> &Moments();
};

const std::vector<Moment> &CloseAt::Moments() {
    static const std::vector<Moment> moments = {
        {"BeforeAnyClick", [](TextOut &) {}, 0},
        {"MidSmartRun", [](TextOut &t) { t.ClickSmart(); t.WaitForWorkersToStart(); std::this_thread::sleep_for(400ms); }, 1},
        {"MidCrazyRun", [](TextOut &t) { t.ClickCrazy(); t.WaitForWorkersToStart(); std::this_thread::sleep_for(400ms); }, 0},
        {"MidBothRuns",
         [](TextOut &t) { t.ClickCrazy(); t.ClickSmart(); t.WaitForWorkersToStart(); std::this_thread::sleep_for(200ms); }, 1},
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
    const Moment &moment = Moments()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    Start();
    moment.before(*this);

    EXPECT_EQ(Close(), std::optional<int>(0));
    EXPECT_EQ(CheckWorkerLines(LogLines(), std::max(moment.smartClicks, 1), false), "");
}

// Every moment four times: 20 closes a run.
INSTANTIATE_TEST_SUITE_P(Moments, CloseAt, ::testing::Combine(::testing::Range(0, 5), ::testing::Range(0, 4)),
                         [](const auto &c) {
                             return std::string(CloseAt::Moments()[static_cast<std::size_t>(std::get<0>(c.param))].name) +
                                    "_" + std::to_string(std::get<1>(c.param));
                         });
