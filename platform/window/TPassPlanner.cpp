#include "TPassPlanner.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>

void TPassPlanner::Measured(int lines, Cost cost) {
    // A clock too coarse to see the pass would make its lines cost nothing.
    recent_[measured_++ % RecentPasses] = {lines, std::max(cost.count(), 1.0)};
    const bool toldApart = Estimate();
    const double budget = Cost(PassBudget).count();
    const double frame = Cost(Frame).count();
    // A pass fills the budget: what is left of it once the put is paid for goes on lines. Where a
    // put alone costs much of that, a pass spends twice as long on lines as on the put, or a backlog
    // would go in a few lines at a time; so long as that fits what a frame leaves after the put,
    // and where even the put alone does not fit a frame, at least as long on lines as on the put.
    const double restOfBudget = budget - perPut_, twiceThePut = 2 * perPut_, restOfFrame = frame - perPut_;
    const double onLines = std::max(std::min(std::max(restOfBudget, twiceThePut), restOfFrame), perPut_);
    const double linesThatFit = perLine_ > 0 ? onLines / perLine_ : std::numeric_limits<double>::infinity();
    // Larger only up to twice the lines this pass put in, so that one misjudged pass cannot make
    // the next long; a pass that took all there was keeps the size planned for it.
    const double mostLines = std::max(std::max(2.0 * lines, 1.0 * passLines_), 1.0 * MinPassLines);
    double next = std::clamp(linesThatFit, 1.0 * MinPassLines, mostLines);
    // Passes all of one size cannot tell a put's own cost from its lines', and a control whose
    // puts cost more as it fills would never be seen to: then a pass of another size, larger where
    // that fits a frame or none can be smaller.
    if (!toldApart && measured_ >= RecentPasses) {
        const double larger = 1.6 * next, smaller = 0.6 * next;
        const bool largerFitsAFrame = perPut_ + perLine_ * larger <= frame;
        next = largerFitsAFrame || smaller < MinPassLines ? larger : smaller;
    }
    passLines_ = static_cast<int>(next);
}

bool TPassPlanner::Estimate() {
    // A busy machine only ever makes a pass slower, so the truth is a line under every recent
    // pass: cost = perPut_ + perLine_ * lines, both parts at least zero.
    const int count = std::min(measured_, RecentPasses);
    const auto passes = std::span(recent_).first(static_cast<std::size_t>(count));
    const auto under = [&](double perPut, double perLine) {
        if (perPut < 0 || perLine < 0) return false;
        for (const Pass &p : passes)
            if (perPut + perLine * p.lines > p.cost * (1 + 1e-9)) return false;
        return true;
    };
    int fewest = passes.front().lines, most = fewest;
    double mean = 0, cheapest = passes.front().cost, cheapestLine = cheapest / fewest;
    for (const Pass &p : passes) {
        fewest = std::min(fewest, p.lines);
        most = std::max(most, p.lines);
        mean += 1.0 * p.lines / count;
        cheapest = std::min(cheapest, p.cost);
        cheapestLine = std::min(cheapestLine, p.cost / p.lines);
    }
    if (most * 2 >= fewest * 3) {
        // Passes of quite different sizes tell the parts apart: of the lines under every pass, the
        // one nearest them at their mean size, which runs through two of them or is flat or through
        // the origin.
        double nearest = -1;
        const auto consider = [&](double perPut, double perLine) {
            if (!under(perPut, perLine) || perPut + perLine * mean <= nearest) return;
            nearest = perPut + perLine * mean;
            perPut_ = perPut;
            perLine_ = perLine;
        };
        consider(cheapest, 0);
        consider(0, cheapestLine);
        for (const Pass &a : passes)
            for (const Pass &b : passes)
                if (b.lines > a.lines) {
                    const double perLine = (b.cost - a.cost) / (b.lines - a.lines);
                    consider(a.cost - perLine * a.lines, perLine);
                }
    } else {
        // Passes of much the same size cannot: a put's own part stays what the last passes that
        // could found, though never dearer than the cheapest recent pass, and the rest is by the line.
        perPut_ = std::min(perPut_, cheapest);
        perLine_ = std::numeric_limits<double>::infinity();
        for (const Pass &p : passes) perLine_ = std::min(perLine_, (p.cost - perPut_) / p.lines);
        return false;
    }
    return true;
}
