/*
 * Drives the program from outside for the test cases: starts it as a child process, clicks at
 * places taken from the designed form, and watches its threads, windows and log file from this
 * process. Start must come before the clicks and the waits on workers, since it stores the window
 * they click in and the threads that exist before work begins. A click returns without waiting for
 * its effect, so a case follows it with a wait, mostly a polling one built on Eventually.
 */
#include "TextOutFixture.h"

#include "support/WorkerLines.h"

#include <algorithm>
#include <csignal>
#include <thread>

using namespace std::chrono_literals;

// Polls every 5 ms, testing `ready` before the deadline, so it is tested at least once. With
// `progress`, a changed value restarts the full Patience: a count going from 0 to 4000 gives
// another 20 seconds from the look that saw it.
bool Eventually(const std::function<bool()> &ready, const std::function<std::size_t()> &progress) {
    auto deadline = std::chrono::steady_clock::now() + Patience;
    std::size_t last = progress ? progress() : 0;
    while (!ready()) {
        if (progress && progress() != last) {
            last = progress();
            deadline = std::chrono::steady_clock::now() + Patience;
        }
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

void TextOut::Launch(const std::string &shell, const std::string &display) {
    std::vector<std::string> argv{TEXTOUT_PATH};
    // The word "sh" after the script becomes the shell's $0, which makes the program's path $1.
    if (!shell.empty()) argv = {"/bin/sh", "-c", shell, "sh", TEXTOUT_PATH};
    program = std::make_unique<ChildProcess>(argv, dir.Path().string(),
                                             std::vector<std::string>{"DISPLAY=" + (display.empty() ? x.Display() : display)});
}

void TextOut::Start(const std::string &shell) {
    Launch(shell);
    window = x.FindWindow("Form1");
    ASSERT_FALSE(window.empty()) << "no window named Form1 appeared";
    // Must be taken before any click: a worker recorded here would count as idle. The ids tell
    // workers apart from these threads, the number serves the waits that only count.
    for (const auto &[id, pauses] : program->OwnThreadPauses()) idle.insert(id);
    idleThreads = static_cast<int>(idle.size());
}

void TextOut::ClickSmart() {
    const DesignedForm::Bounds button = form.BoundsOf("Button2");
    x.Click(window, button.MiddleX(), button.MiddleY());
}

void TextOut::ClickCrazy() {
    const DesignedForm::Bounds button = form.BoundsOf("Button1");
    x.Click(window, button.MiddleX(), button.MiddleY());
}

void TextOut::ClickTheTextBox() {
    const DesignedForm::Bounds memo = form.BoundsOf("Memo1");
    x.Click(window, memo.MiddleX(), memo.MiddleY());
}

void TextOut::WaitForWorkersToStart() {
    ASSERT_TRUE(Eventually([&] { return program->OwnThreadCount() >= idleThreads + 10; })) << "no workers started";
}

void TextOut::WaitForWorkersToBeInto(long pauses) {
    ASSERT_NO_FATAL_FAILURE(WaitForWorkersToStart());
    ASSERT_TRUE(Eventually([&] {
        int workers = 0;
        for (const auto &[id, count] : program->OwnThreadPauses()) {
            if (idle.count(id)) continue;
            if (count < pauses) return false;
            // Counted because a look that finds no workers would otherwise pass with nothing
            // checked.
            ++workers;
        }
        return workers >= 10;
    })) << "the workers never got " << pauses << " lines into their run";
}

void TextOut::WaitForWorkersToEnd() {
    // Before the workers appear the count is already at its idle level, so waiting for the end
    // alone could succeed at once.
    WaitForWorkersToStart();
    ASSERT_TRUE(Eventually([&] { return program->OwnThreadCount() <= idleThreads; })) << "the workers never ended";
}

void TextOut::WaitForLogLines(std::size_t count) {
    std::vector<std::string> lines;
    EXPECT_TRUE(Eventually(
        [&] {
            lines.clear();
            SplitCrLfLines(ReadFile(log), lines);
            // Leaves `lines` filled for the progress function, which reports its size without
            // reading the file again.
            return lines.size() >= count;
        },
        [&] { return lines.size(); }))
        << "the log holds " << lines.size() << " lines, not " << count;
}

std::size_t TextOut::WaitForTheStartedWorkersLines(std::array<int, 10> &started) {
    std::size_t lines = 0;
    std::string wrongInTheLog;
    const bool all = Eventually([&] {
        std::vector<std::string> inLog;
        SplitCrLfLines(ReadFile(log), inLog);  // up to a batch being written
        started = StartedWorkers(inLog);
        lines = inLog.size();
        wrongInTheLog = CheckWorkerLines(inLog, started, {.complete = false});
        // A wrong line can't be mended by waiting, so it ends the poll as completeness does; the
        // checks below tell the two apart.
        return !wrongInTheLog.empty() || CheckWorkerLines(inLog, started).empty();
    });
    EXPECT_EQ(wrongInTheLog, "");
    if (wrongInTheLog.empty()) {
        EXPECT_TRUE(all) << "the lines of the workers started are not all in the log";
    }
    return lines;
}

std::optional<int> TextOut::Close(Ending ending) {
    const auto closed = std::chrono::steady_clock::now();
    switch (ending) {
    case Ending::Window: x.SendClose(window); break;
    case Ending::Destroyed: x.Destroy(window); break;
    case Ending::Sigterm: kill(program->Pid(), SIGTERM); break;
    case Ending::Sigint: kill(program->Pid(), SIGINT); break;
    case Ending::Sighup: kill(program->Pid(), SIGHUP); break;
    }
    const std::optional<int> code = program->WaitForExit(Patience);
    RecordProperty("close_to_exit_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                             std::chrono::steady_clock::now() - closed)
                                                             .count()));
    return code;
}

// One deadline covers all the boxes together. `shown` is added to, not reset, so a case can total
// several calls.
void TextOut::AnswerBoxesUntilTheWorkersHaveEnded(int &shown) {
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> boxes = x.OwnedWindows(window);
        if (boxes.empty()) {
            if (program->OwnThreadCount() == idleThreads) return;
            std::this_thread::sleep_for(5ms);
            continue;
        }
        ++shown;
        x.Focus(boxes.front());
        x.Key("Return");
        // Until this box is gone, another look would count it again and send it a second Return.
        ASSERT_TRUE(Eventually([&] {
            const std::vector<std::string> now = x.OwnedWindows(window);
            return std::find(now.begin(), now.end(), boxes.front()) == now.end();
        })) << "a box the window owns is still up after Return";
    }
    FAIL() << "boxes still come or workers still run";
}

std::vector<std::string> TextOut::LogLines() {
    std::vector<std::string> lines;
    // Unlike the polling reads, this fails the case if the split reports a problem, so call it
    // when no batch is half written.
    EXPECT_EQ(SplitCrLfLines(ReadFile(log), lines), "");
    return lines;
}
