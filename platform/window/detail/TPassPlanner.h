#pragma once

#include <array>
#include <chrono>

// How many lines a text box's next pass puts into its control: as many as fit PassBudget by what
// the control's recent passes cost, never longer than a Frame, so that the window never holds up
// for long and a backlog still goes in as fast as the control takes it.
class TPassPlanner {
public:
    static constexpr std::chrono::microseconds PassBudget{8000};
    // The longest a pass may hold the window, and the shortest time between two repaints.
    static constexpr std::chrono::milliseconds Frame{33};
    // The fewest lines a pass takes while that many wait. Below it, a control's own cost per put
    // swamps what a line costs: the measure turns to noise, and passes of a line or two never learn
    // that they ought to grow.
    static constexpr int MinPassLines = 200;
    // How many of the last passes the estimate of a put's cost is taken from.
    static constexpr int RecentPasses = 5;

    using Cost = std::chrono::duration<double, std::micro>;

    int NextLines() const { return passLines_; }
    // A pass put `lines` lines in, and took `cost` to.
    void Measured(int lines, Cost cost);

private:
    struct Pass {
        int lines;
        double cost;  // microseconds
    };

    bool Estimate();  // whether the recent passes told the two parts of a put's cost apart

    int passLines_ = 1000;  // what the next pass takes: a first guess, corrected by every pass
    std::array<Pass, RecentPasses> recent_{};  // the last passes, recent_[measured_ % RecentPasses] the next to go
    int measured_ = 0;
    // What the control costs, in microseconds: for a put however few lines, and for each line.
    double perPut_ = 0, perLine_ = 0;
};
