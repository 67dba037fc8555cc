#include "support/ChildProcess.h"
#include "support/ScratchDir.h"
#include "support/WorkerLines.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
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

namespace {

// Waits until `ready` holds, a minute at most; returns whether it did.
bool Eventually(const std::function<bool()> &ready) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

enum class Pressed { None, Smart, Crazy };

// A key sequence from a fresh start, and what it is to do: press one button, or none and leave the
// text box holding `text` (checked when set; the focus is then in the text box).
struct KeyCase {
    const char *name;
    const char *keys;  // xdotool's names; "away" gives the focus to the desktop, "back" to the window
    Pressed pressed;
    const char *text;
};

const KeyCase KeyCases[] = {
    {"TabSpace", "Tab space", Pressed::Smart, nullptr},
    {"TabReturn", "Tab Return", Pressed::Smart, nullptr},
    {"TabTabReturn", "Tab Tab Return", Pressed::Crazy, nullptr},
    {"ShiftTabReturn", "shift+Tab Return", Pressed::Crazy, nullptr},
    {"RoundTheFormAndOn", "Tab Tab Tab Tab space", Pressed::Smart, nullptr},
    {"BackwardsTwice", "shift+Tab shift+Tab space", Pressed::Smart, nullptr},
    {"Escape", "Escape", Pressed::None, "Memo1"},
    {"EscapeOnAButton", "Tab Escape space", Pressed::Smart, nullptr},
    {"ReturnInTheTextBox", "Return", Pressed::None, "\nMemo1"},
    {"OutOfTheTextBoxAndBack", "Tab shift+Tab x", Pressed::None, "xMemo1"},
    {"FocusKeptWhileAway", "Tab away back space", Pressed::Smart, nullptr},
    {"FocusKeptWhileAwayBackwards", "shift+Tab away back Return", Pressed::Crazy, nullptr},
};

void PrintTo(const KeyCase &c, std::ostream *out) { *out << '"' << c.keys << '"'; }

}  // namespace

class KeySequence : public TextOut, public ::testing::WithParamInterface<KeyCase> {
public:
    // The row of buttons. Its look tells whether a button shows the focus, which it does only while
    // the window is active.
    std::string Buttons() { return x.Pixels(window, 16, 504, 232 + 153 - 16, 57); }  // Button1's left to Button2's right

    // Gives the window the focus, and takes the look of its buttons with none focused, once drawn.
    void Activate() {
        x.Focus(window);
        ASSERT_TRUE(Eventually([&] {
            unfocused = Buttons();
            return !unfocused.empty() && unfocused.find_first_not_of(unfocused.front()) != std::string::npos;  // not one colour
        })) << "the buttons were never drawn";
    }

    void Press(const std::string &key) {
        if (key == "away") {
            ASSERT_TRUE(Eventually([&] { return (focused = Buttons()) != unfocused; })) << "no button has the focus";
            x.Focus("");
            ASSERT_TRUE(Eventually([&] { return Buttons() != focused; })) << "the window still looks active";
        } else if (key == "back") {
            x.Focus(window);
            ASSERT_TRUE(Eventually([&] { return Buttons() == focused; }))
                << "active again, the window does not show the focus where it was";
        } else {
            x.Key(key);
        }
    }

    std::uintmax_t LogSize() { return std::filesystem::file_size(dir.File("Log.txt")); }

    std::string unfocused, focused;  // the looks of the buttons, active, without and with one focused
};

TEST_P(KeySequence, DoesWhatItShouldAndTheProgramClosesWithZero) {
    const KeyCase &c = GetParam();
    Start();
    ASSERT_NO_FATAL_FAILURE(Activate());
    std::istringstream keys(c.keys);
    for (std::string key; keys >> key;) ASSERT_NO_FATAL_FAILURE(Press(key));

    if (c.pressed == Pressed::Smart) {
        EXPECT_TRUE(Eventually([&] { return LogSize() > 0; })) << "Smart Text Out was not pressed";
    } else {
        if (c.pressed == Pressed::Crazy) WaitForWorkersToEnd();
        // Nothing more is to happen: give the keys, and a Smart Text Out run they might wrongly
        // have started, three display cycles to show it.
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(LogSize(), 0u) << "Smart Text Out was pressed";
        EXPECT_TRUE(program->Running());
        EXPECT_EQ(program->OwnThreadCount(), idleThreads) << "workers run";
    }
    if (c.text) {
        x.Key("ctrl+a ctrl+c");
        std::string text;
        EXPECT_TRUE(Eventually([&] { return !(text = x.Clipboard()).empty(); })) << "nothing was copied";
        EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(Close(), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeySequence, ::testing::ValuesIn(KeyCases), [](const auto &c) { return std::string(c.param.name); });
