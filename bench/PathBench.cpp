#include "PathBench.h"

#include "TApplication.h"
#include "TThread.h"
#include "WinApi.h"
#include "app/ProgramObjects.h"
#include "ui/Unit1.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// The clicks of each scenario of the program's own paths.
struct Path {
    const char *name;
    int clicks;
    // A pointer to member lets the table be constant before any form exists; Main applies it to
    // Form1 after CreateForm.
    TButton *TForm1::*button;
};
constexpr Path Paths[] = {
    {"smart", 1, &TForm1::Button2},
    {"crazy", 1, &TForm1::Button1},
    {"smart10", 10, &TForm1::Button2},
    {"crazy10", 10, &TForm1::Button1},
};

// What a hand-off alone costs, one click and ten: the direct path's workers, each handing every
// line to the window's thread and waiting there for it, then sleeping 1 ms, with a call that only
// counts in place of the text box's addition.
struct Limit {
    const char *name;
    int clicks;
};
constexpr Limit Limits[] = {
    {"limit", 1},
    {"limit10", 10},
};

std::atomic<int> HandedOff{0};  // the limit's calls run so far on the window's thread

class HandOffWorker : public TThread {
public:
    explicit HandOffWorker(int lines) : TThread(false), lines_(lines) { FreeOnTerminate = true; }

protected:
    void Execute() override {
        for (int n = 0; n < lines_ && !Terminated; ++n) {
            Synchronize([] { HandedOff.fetch_add(1, std::memory_order_relaxed); });
            Sleep(1);
        }
    }

private:
    int lines_;
};

constexpr double IdleMs = 1000;

// Ten threads that sleep 1 ms between lines and do nothing else: the floor any path can reach.
void Floor(int workers, int lines) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> sleepers;
    for (int i = 0; i < workers; ++i)
        sleepers.emplace_back([lines] {
            for (int n = 0; n < lines; ++n) Sleep(1);
        });
    for (std::thread &t : sleepers) t.join();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The sleepers run side by side, so the time is divided by one thread's lines: 1100 ms over
    // 1001 lines gives floor_s=1.1000 and sleep1_ms=1.0989.
    std::printf("floor_s=%.4f sleep1_ms=%.4f\n", ms / 1000, ms / lines);
}

}  // namespace

void PathBench::Run(const char *scenario, RunRecord record, const std::function<void()> &start, const char *timeline) {
    const long handoffsBefore = TThread::SynchronizeCalls();
    const double windowCpuBefore = WindowThreadCpuSeconds();
    const double processCpuBefore = ProcessCpuSeconds();
    // Time zero falls after the first readings, which keeps their cost out of the wall time, and
    // before the clicks, which belong in it.
    record.Start();
    start();
    Serve(record);
    record.Print(scenario, {WindowThreadCpuSeconds() - windowCpuBefore, ProcessCpuSeconds() - processCpuBefore,
                            TThread::SynchronizeCalls() - handoffsBefore, PeakKilobytes()});
    record.WriteTimeline(timeline);
}

int PathBench::Main(int argc, char **argv) {
    const std::string scenario = argc > 1 ? argv[1] : "";
    const char *timeline = argc > 2 ? argv[2] : nullptr;
    if (scenario == "floor") {
        Floor(Workers, LinesPerWorker);
        return 0;
    }

    TApplication::SetArguments(argc, argv);
    Application->Initialize();
    Application->CreateForm(&Form1);
    Form1->Show();
    Application->ProcessMessages();
    FindTextBox();

    const Path *path = nullptr;
    for (const Path &p : Paths)
        if (scenario == p.name) path = &p;
    const Limit *limit = nullptr;
    for (const Limit &l : Limits)
        if (scenario == l.name) limit = &l;

    bool known = true;
    if (scenario == "idle") Run("idle", RunRecord::For(IdleMs), [] {}, timeline);
    else if (path) {
        TButton *button = Form1->*(path->button);
        Run(path->name, RunRecord::UntilShown(path->clicks * Workers * LinesPerWorker),
            [button, path] {
                for (int i = 0; i < path->clicks; ++i) button->Click();
            },
            timeline);
    } else if (limit) {
        Run(limit->name, RunRecord::UntilCounted(HandedOff, limit->clicks * Workers * LinesPerWorker),
            [limit] {
                for (int i = 0; i < limit->clicks * Workers; ++i) new HandOffWorker(LinesPerWorker);
            },
            timeline);
    } else known = RunOwn(scenario, timeline);
    if (!known) std::fprintf(stderr, "usage: %s floor|idle|smart|crazy|smart10|crazy10|limit|limit10%s [timeline.csv]\n", argv[0],
                             OwnScenarios());
    TThread::TerminateAndWaitForAll();
    TApplication::Release();
    return known ? 0 : 2;
}
