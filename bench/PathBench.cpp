// One measurement of the program's two paths, or of the peer, in this process with the real form.
//
//     textout_pathbench floor | smart | crazy | smart10 | crazy10 | peer | growth  [timeline.csv]
//
// Prints one line of key=value figures. The window's event loop is watched by a 1 ms timer: how
// late it fires is the loop's stall, and at each tick the lines shown so far are sampled.

#include "ProgramObjects.h"
#include "TApplication.h"
#include "TThread.h"
#include "Unit1.h"
#include "WinApi.h"

#include <spdlog/sinks/qt_sinks.h>
#include <spdlog/spdlog.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int Workers = 10;
constexpr int LinesPerWorker = 1001;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

long StatusKilobytes(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
    return 0;
}

double Ms(const QElapsedTimer &clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e6; }

std::string Line(int id, int number) {
    return "[#" + std::to_string(id) + "] The Thread has number " + std::to_string(number);
}

// The form's text box, as the toolkit sees it.
QPlainTextEdit *TextBox() {
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *box = qobject_cast<QPlainTextEdit *>(widget)) return box;
    std::fprintf(stderr, "the form has no text box\n");
    std::exit(1);
}

// Ten threads that sleep 1 ms between lines and do nothing else: the floor any path can reach.
void Floor() {
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> sleepers;
    for (int i = 0; i < Workers; ++i)
        sleepers.emplace_back([] {
            for (int n = 0; n < LinesPerWorker; ++n) Sleep(1);
        });
    for (std::thread &t : sleepers) t.join();
    std::printf("floor_s=%.4f sleep1_ms=%.4f\n", Ms(clock) / 1000, Ms(clock) / LinesPerWorker);
}

// Runs `start`, then the event loop until `lines` lines below "Memo1" are shown.
void Run(const char *name, int lines, const std::function<void()> &start, const char *timeline) {
    QPlainTextEdit *box = TextBox();
    const auto shown = [box] { return box->document()->blockCount() - 1; };
    std::vector<std::pair<double, int>> samples;
    std::vector<double> stalls;
    QElapsedTimer clock;
    double last = 0, worstStall = 0, end = 0;

    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const double now = Ms(clock);
        const double stall = now - last - 1.0;
        last = now;
        worstStall = std::max(worstStall, stall);
        samples.emplace_back(now, shown());
        stalls.push_back(stall);
        if (shown() >= lines && end == 0) {
            end = now;
            QCoreApplication::quit();
        }
    });

    const long handoffsBefore = TThread::SynchronizeCalls();
    const double cpuBefore = ThreadCpuSeconds();
    clock.start();
    start();
    probe.start();
    QCoreApplication::exec();
    const double cpu = ThreadCpuSeconds() - cpuBefore;

    std::printf("scenario=%s wall_s=%.4f gui_cpu_s=%.4f handoffs=%ld stall_ms=%.2f peak_kb=%ld\n", name, end / 1000,
                cpu, TThread::SynchronizeCalls() - handoffsBefore, worstStall, StatusKilobytes("VmHWM:"));
    if (timeline) {
        std::ofstream out(timeline);
        out << "ms,lines,stall_ms\n";
        for (std::size_t i = 0; i < samples.size(); ++i)
            out << samples[i].first << ',' << samples[i].second << ',' << stalls[i] << '\n';
    }
}

// The peer: a logger whose text-box sink hands every line to the window's thread as its own call.
void Peer(const char *timeline) {
    auto logger = spdlog::qt_logger_mt("peer", TextBox());
    logger->set_pattern("%v");
    std::vector<std::thread> workers;
    Run("peer", Workers * LinesPerWorker,
        [&] {
            for (int id = 0; id < Workers; ++id)
                workers.emplace_back([&logger, id] {
                    for (int n = 0; n < LinesPerWorker; ++n) {
                        logger->info(Line(id, n));
                        Sleep(1);
                    }
                });
        },
        timeline);
    for (std::thread &t : workers) t.join();
    std::printf("peer_handoffs=%d\n", Workers * LinesPerWorker);
}

// What a 1000-line addition costs the text box when it already holds 0, 100,000 and 1,000,000
// lines, and what one line held costs in memory.
void Growth() {
    QPlainTextEdit *box = TextBox();
    QStringList block;
    for (int n = 0; n < 1000; ++n) block << QString::fromStdString(Line(n % Workers, n));
    const QString batch = block.join(QLatin1Char('\n'));

    const auto appendCost = [&] {
        std::vector<double> costs;
        for (int i = 0; i < 15; ++i) {
            QElapsedTimer clock;
            clock.start();
            box->appendPlainText(batch);
            box->viewport()->repaint();
            costs.push_back(Ms(clock));
        }
        std::sort(costs.begin(), costs.end());
        return costs[costs.size() / 2];
    };

    box->clear();
    QCoreApplication::processEvents();
    const long before = StatusKilobytes("VmRSS:");
    const double empty = appendCost();
    while (box->document()->blockCount() < 100000) box->appendPlainText(batch);
    const double tenth = appendCost();
    while (box->document()->blockCount() < 1000000) box->appendPlainText(batch);
    QCoreApplication::processEvents();
    const double million = appendCost();
    const long after = StatusKilobytes("VmRSS:");
    std::printf("append_0_ms=%.3f append_100k_ms=%.3f append_1m_ms=%.3f bytes_per_line=%.1f\n", empty, tenth, million,
                static_cast<double>(after - before) * 1024.0 / box->document()->blockCount());
}

}  // namespace

int main(int argc, char **argv) {
    const std::string scenario = argc > 1 ? argv[1] : "";
    const char *timeline = argc > 2 ? argv[2] : nullptr;
    if (scenario == "floor") {
        Floor();
        return 0;
    }

    TApplication::SetArguments(argc, argv);
    Application->Initialize();
    Application->CreateForm(&Form1);
    Form1->Show();
    QCoreApplication::processEvents();

    const int oneClick = Workers * LinesPerWorker;
    const auto clicks = [](TButton *button, int count) {
        return [button, count] {
            for (int i = 0; i < count; ++i) button->Click();
        };
    };
    if (scenario == "smart") Run("smart", oneClick, clicks(Form1->Button2, 1), timeline);
    else if (scenario == "crazy") Run("crazy", oneClick, clicks(Form1->Button1, 1), timeline);
    else if (scenario == "smart10") Run("smart10", 10 * oneClick, clicks(Form1->Button2, 10), timeline);
    else if (scenario == "crazy10") Run("crazy10", 10 * oneClick, clicks(Form1->Button1, 10), timeline);
    else if (scenario == "peer") Peer(timeline);
    else if (scenario == "growth") Growth();
    else {
        std::fprintf(stderr, "usage: %s floor|smart|crazy|smart10|crazy10|peer|growth [timeline.csv]\n", argv[0]);
        return 2;
    }
    TThread::TerminateAndWaitForAll();
    delete Application;
    Application = nullptr;
    return 0;
}
