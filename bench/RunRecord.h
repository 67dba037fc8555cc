#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <vector>

// What one run measured besides its ticks, read by the toolkit's bench.
struct RunCosts {
    double windowCpuSeconds;   // the window's thread
    double processCpuSeconds;  // every thread of the process, user and kernel
    long handoffs;             // calls handed to the window's thread
    long peakKilobytes;
};

// The bookkeeping of one run of the window's event loop: the probe reports each of its ticks here
// (when the window's thread answered, how late, how many lines it showed), and the record says
// when the run is over. Used by one thread at a time.
class RunRecord {
public:
    // A run that is over once `lines` lines are shown below the text box's first.
    static RunRecord UntilShown(int lines);
    // A run that is over `ms` after its start, whatever is shown.
    static RunRecord For(double ms);
    // A run that shows nothing: it is over once `count` reaches `calls`, and its ticks record
    // `count` where the others record the lines shown. `count` outlives the record.
    static RunRecord UntilCounted(const std::atomic<int> &count, int calls);

    void Start();  // the click: time zero
    double Now() const;  // ms since Start

    // One tick at `now`: the window's thread answered `stallMs` late, showing `shown` lines.
    // Returns whether the run is over; ticks after that are not recorded.
    bool Tick(double now, double stallMs, int shown);

    // Prints the run's key=value line.
    void Print(const char *scenario, const RunCosts &costs) const;
    // Writes ms,lines,stall_ms for each tick; nothing for a null path.
    void WriteTimeline(const char *path) const;

private:
    RunRecord(int lines, double ms, const std::atomic<int> *counted = nullptr)
        : lines_(lines), ms_(ms), counted_(counted) {}

    struct Sample {
        double ms;
        int lines;
        double stallMs;
    };
    int lines_;   // negative: the run is timed instead
    double ms_;
    const std::atomic<int> *counted_;  // null: the ticks' lines shown count
    std::chrono::steady_clock::time_point start_{};
    std::vector<Sample> samples_;
    double worstStallMs_ = 0;
    double endMs_ = -1;  // negative until over
};
