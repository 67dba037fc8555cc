#include "support/ChildProcess.h"
#include "support/ScratchDir.h"
#include "support/WorkerLines.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Where the form resource puts "Smart Text Out": the middle of Button2.
constexpr int SmartX = 232 + 153 / 2;
constexpr int SmartY = 504 + 57 / 2;

// The real program under a real X server, driven from outside as a user would.
class TextOut : public ::testing::Test {
protected:
    void Start() {
        program = std::make_unique<ChildProcess>(std::vector<std::string>{TEXTOUT_PATH}, dir.Path().string(),
                                                 std::vector<std::string>{x.DisplayVariable()});
        window = x.FindWindow("Form1");
        ASSERT_FALSE(window.empty()) << "no window named Form1 appeared";
    }

    // Waits until the workers a click started have come and gone.
    void WaitForWorkers(int idleThreads) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (program->OwnThreadCount() < idleThreads + 10 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        while (program->OwnThreadCount() > idleThreads && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the workers never ended";
    }

    // Closes the window as a window manager's close button does; returns the exit code.
    std::optional<int> Close() {
        x.SendClose(window);
        return program->WaitForExit(10s);
    }

    Xvfb x;
    ScratchDir dir;
    std::unique_ptr<ChildProcess> program;
    std::string window;
};

}  // namespace

TEST_F(TextOut, SmartTextOutLogsEveryLineAndTheProgramClosesWithZero) {
    Start();
    const int idle = program->OwnThreadCount();
    x.Click(window, SmartX, SmartY);
    WaitForWorkers(idle);
    std::this_thread::sleep_for(500ms);  // five display cycles: the last batch is out

    EXPECT_EQ(Close(), std::optional<int>(0));
    std::vector<std::string> lines;
    EXPECT_EQ(SplitCrLfLines(ReadFile(dir.File("Log.txt")), lines), "");
    EXPECT_EQ(lines.size(), 10010u);
    EXPECT_EQ(CheckWorkerLines(lines, 1), "");
}
