/*
 * Keeps the ticks of one run and decides when it ends. A factory sets the ending condition, Start
 * sets time zero, Tick samples until the condition holds, and Print and WriteTimeline then report
 * what was kept.
 */
#include "RunRecord.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

RunRecord RunRecord::UntilShown(int lines) { return RunRecord(lines, 0); }

RunRecord RunRecord::For(double ms) { return RunRecord(-1, ms); }

RunRecord RunRecord::UntilCounted(const std::atomic<int> &count, int calls) { return RunRecord(calls, 0, &count); }

void RunRecord::Start() { start_ = std::chrono::steady_clock::now(); }

double RunRecord::Now() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
}

bool RunRecord::Tick(double now, double stallMs, int shown) {
    if (endMs_ >= 0) return true;
    if (counted_) shown = counted_->load(std::memory_order_relaxed);
    samples_.push_back({now, shown, stallMs});
    worstStallMs_ = std::max(worstStallMs_, stallMs);
    // For(1000) leaves lines_ at -1, so the first tick at or past 1000 ms ends the run; that
    // tick's time, not the limit, becomes the wall time.
    if (lines_ >= 0 ? shown >= lines_ : now >= ms_) endMs_ = now;
    return endMs_ >= 0;
}

void RunRecord::Print(const char *scenario, const RunCosts &costs) const {
    // Needs a finished run: until then endMs_ is -1 and wall_s would print as -0.0010.
    std::printf("scenario=%s wall_s=%.4f gui_cpu_s=%.4f process_cpu_s=%.4f handoffs=%ld stall_ms=%.2f peak_kb=%ld "
                "ticks=%zu\n",
                scenario, endMs_ / 1000, costs.windowCpuSeconds, costs.processCpuSeconds, costs.handoffs, worstStallMs_,
                costs.peakKilobytes, samples_.size());
    std::fflush(stdout);
}

void RunRecord::WriteTimeline(const char *path) const {
    if (!path) return;
    std::ofstream out(path);
    out << "ms,lines,stall_ms\n";
    for (const Sample &s : samples_) out << s.ms << ',' << s.lines << ',' << s.stallMs << '\n';
}
