// The path bench on the Qt backend. The window's event loop is watched by a 1 ms timer: how late
// it fires is the loop's stall, and at each tick the lines shown so far are sampled. Beside the
// program's paths it measures a peer and the text box's growth:
//
//     textout_pathbench ... | peer | growth

#include "PathBench.h"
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

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

long StatusKilobytes(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
    return 0;
}

std::string Line(int id, int number) {
    return "[#" + std::to_string(id) + "] The Thread has number " + std::to_string(number);
}

class QtPathBench : public PathBench {
    QPlainTextEdit *box_ = nullptr;  // the form's text box, as the toolkit sees it

    void FindTextBox() override {
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *box = qobject_cast<QPlainTextEdit *>(widget)) box_ = box;
        if (box_) return;
        std::fprintf(stderr, "the form has no text box\n");
        std::exit(1);
    }

    void Serve(RunRecord &record) override {
        double last = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(1);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const double now = record.Now();
            const double stall = now - last - 1.0;
            last = now;
            if (record.Tick(now, stall, box_->document()->blockCount() - 1)) QCoreApplication::quit();
        });
        probe.start();
        QCoreApplication::exec();
    }

    double WindowThreadCpuSeconds() const override { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }
    double ProcessCpuSeconds() const override { return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }
    long PeakKilobytes() const override { return StatusKilobytes("VmHWM:"); }

    bool RunOwn(const std::string &scenario, const char *timeline) override {
        if (scenario == "peer") Peer(timeline);
        else if (scenario == "growth") Growth();
        else return false;
        return true;
    }
    const char *OwnScenarios() const override { return "|peer|growth"; }

    // The peer: a logger whose text-box sink hands every line to the window's thread as its own call.
    void Peer(const char *timeline) {
        auto logger = spdlog::qt_logger_mt("peer", box_);
        logger->set_pattern("%v");
        std::vector<std::thread> workers;
        Run("peer", RunRecord::UntilShown(Workers * LinesPerWorker),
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
        QStringList block;
        for (int n = 0; n < 1000; ++n) block << QString::fromStdString(Line(n % Workers, n));
        const QString batch = block.join(QLatin1Char('\n'));

        const auto appendCost = [&] {
            std::vector<double> costs;
            for (int i = 0; i < 15; ++i) {
                QElapsedTimer clock;
                clock.start();
                box_->appendPlainText(batch);
                box_->viewport()->repaint();
                costs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            }
            std::sort(costs.begin(), costs.end());
            return costs[costs.size() / 2];
        };

        box_->clear();
        QCoreApplication::processEvents();
        const long before = StatusKilobytes("VmRSS:");
        const double empty = appendCost();
        while (box_->document()->blockCount() < 100000) box_->appendPlainText(batch);
        const double tenth = appendCost();
        while (box_->document()->blockCount() < 1000000) box_->appendPlainText(batch);
        QCoreApplication::processEvents();
        const double million = appendCost();
        const long after = StatusKilobytes("VmRSS:");
        std::printf("append_0_ms=%.3f append_100k_ms=%.3f append_1m_ms=%.3f bytes_per_line=%.1f\n", empty, tenth,
                    million, static_cast<double>(after - before) * 1024.0 / box_->document()->blockCount());
    }
};

}  // namespace

int main(int argc, char **argv) { return QtPathBench().Main(argc, argv); }
