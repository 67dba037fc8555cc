#pragma once

#include "support/ChildProcess.h"
#include "support/DesignedForm.h"
#include "support/ScratchDir.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/types.h>

// How long a wait for the program gives it before the case fails: many times what the slowest
// step takes on a busy machine, and short enough that a failing case says so within seconds.
inline constexpr std::chrono::seconds Patience{20};

// Waits until `ready` holds; returns whether it did. It gives up after Patience, counted from the
// last change of `progress` when there is one: a long run may take longer than that in all.
bool Eventually(const std::function<bool()> &ready, const std::function<std::size_t()> &progress = {});

// Runs the command given as $1 with its stderr a pipe whose reader has gone.
inline constexpr char NobodyReadsStderr[] =
    R"(perl -e 'pipe(my $r, my $w) or die; close $r; open(STDERR, ">&", $w) or die; exec @ARGV' )";

// The real program under a real X server, driven from outside as a user would. Every case has one
// of its own: its server, folder, program and what it found.
class TextOut : public ::testing::Test {
public:
    // `shell`: how a shell starts the program, given as $1 ("exec \"$1\" 2>&-" closes its stderr).
    // Does not wait for the window.
    void Launch(const std::string &shell = "", const std::string &display = "");
    // Launches the program and waits for its window.
    void Start(const std::string &shell = "");

    void ClickSmart();
    void ClickCrazy();
    // A click inside the text box, below its first line.
    void ClickTheTextBox();

    // Waits until the workers of a click are running.
    void WaitForWorkersToStart();
    // Waits until the workers of the clicks so far are well into their run: each has paused
    // `pauses` times, as it does at least once a line.
    void WaitForWorkersToBeInto(long pauses);
    // Waits until the workers of the clicks so far have come and gone.
    void WaitForWorkersToEnd();
    // Waits until the log, read while the program runs, holds `count` lines.
    void WaitForLogLines(std::size_t count);
    // Waits until the log holds every line of each worker that started, when clicks may have been
    // refused; returns how many lines that is, and in `started` how many of each number started.
    // A line that is wrong ends the wait at once, and is what the case first says.
    std::size_t WaitForTheStartedWorkersLines(std::array<int, 10> &started);

    // How the program is asked to end: as a window manager's close button does, by another client
    // destroying the window, or with a signal as a session's end, Ctrl+C or a closed terminal do.
    enum class Ending { Window, Destroyed, Sigterm, Sigint, Sighup };
    // Asks the program to end; returns the exit code, or nothing when the program hangs or dies.
    // How long the exit took is reported, not judged: that is a benchmark.
    std::optional<int> Close(Ending ending = Ending::Window);

    // Answers each box the window shows with Return, as its user would, until none is up and the
    // workers of the clicks so far have ended; counts the boxes in `shown`.
    void AnswerBoxesUntilTheWorkersHaveEnded(int &shown);

    std::vector<std::string> LogLines();

    const DesignedForm form;  // where the resource puts the window and its controls
    Xvfb x;
    ScratchDir dir;
    std::unique_ptr<ChildProcess> program;
    std::string window;
    int idleThreads = 0;
    std::set<pid_t> idle;                  // the program's own threads before any click
    std::string log = dir.File("Log.txt");  // where the program's log is looked for
};
