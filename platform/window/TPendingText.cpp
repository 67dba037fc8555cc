#include "TPendingText.h"

#include "Budgets.h"
#include "FaultPoints.h"
#include "MemoryRoom.h"
#include "RequireMainThread.h"

#include <algorithm>
#include <limits>
#include <new>
#include <span>

TPendingText::TPendingText(std::string lineBreak, Clock clock) : lineBreak_(std::move(lineBreak)), clock_(std::move(clock)) {}

void TPendingText::NeedRoomFor(std::size_t growth) {
    if (!MemoryHasRoomFor(TextBoxSlackBytes + growth)) throw std::bad_alloc();
}

TPendingText::~TPendingText() {
    notShown_.SayCounted([](const TLossReport::Lost &lost) {
        return std::to_string(lost.lines) + " lines could not be shown in the text box: memory ran out";
    });
}

namespace {

// Calls `character` with each character of an addition and `lineEnd` at each end of a line in it.
template <class Character, class LineEnd>
void Walk(const char *text, const Character &character, const LineEnd &lineEnd) {
    for (const char *at = text; *at; ++at) {
        if (*at == '\r' || *at == '\n') {
            if (at[0] == '\r' && at[1] == '\n') ++at;
            lineEnd();
        } else {
            character(*at);
        }
    }
}

}  // namespace

void TPendingText::Add(const char *text) {
    RequireMainThread("A text box's pending text");
    const std::size_t size = text_.size();
    const int lines = lines_;
    try {
        if (lines_ > 0) text_ += lineBreak_;
        ++lines_;
        Walk(text, [&](char character) { text_ += character; }, [&] {
            FaultInjection::Hit(FaultInjection::Point::PendingLine);
            text_ += lineBreak_;
            ++lines_;
        });
    } catch (const std::bad_alloc &) {
        // None of the addition is kept: a part of a line would be shown as if it were all of it.
        text_.resize(size);
        lines_ = lines;
        int lost = 1;
        Walk(text, [](char) {}, [&] { ++lost; });
        Lost(lost);
    }
}

void TPendingText::Clear() {
    RequireMainThread("A text box's pending text");
    text_.clear();
    read_ = 0;
    lines_ = 0;
}

std::string TPendingText::Take(int maxLines) {
    RequireMainThread("A text box's pending text");
    if (lines_ == 0) return {};
    const int lines = std::clamp(maxLines, 1, lines_);
    const std::size_t end = EndOf(lines);
    std::string taken = text_.substr(read_, end - read_);
    Skip(end, lines);
    return taken;
}

std::size_t TPendingText::EndOf(int lines) const {
    if (lines >= lines_) return text_.size();
    std::size_t end = read_;
    for (int i = 0; i < lines; ++i) end = text_.find(lineBreak_, i == 0 ? end : end + lineBreak_.size());
    return end;
}

void TPendingText::Skip(std::size_t end, int lines) {
    if (lines >= lines_) {
        Clear();
        return;
    }
    read_ = end + lineBreak_.size();
    lines_ -= lines;
    Compact();
}

void TPendingText::Compact() {
    // Dropping what was taken once it is most of the buffer keeps the cost of a byte constant.
    if (read_ > text_.size() / 2) {
        text_.erase(0, read_);
        read_ = 0;
    }
}

bool TPendingText::PutPass(const Put &put) {
    RequireMainThread("A text box's pending text");
    if (lines_ == 0) return false;
    const int lines = std::min(passLines_, lines_);
    const auto start = clock_();
    // A pass that found no room tells nothing of what the control costs.
    if (PutLines(put, lines))
        Measured({lines, std::max(std::chrono::duration<double, std::micro>(clock_() - start).count(), 1.0)});
    return lines_ > 0;
}

bool TPendingText::PutLines(const Put &put, int lines) {
    const std::size_t end = EndOf(lines);
    std::string text;
    bool taken = true;
    try {
        text.assign(text_, read_, end - read_);
    } catch (const std::bad_alloc &) {
        taken = false;
    }
    // Gone either way: lines kept for want of memory would only hold on to more of it.
    Skip(end, lines);
    if (taken) {
        try {
            put(text, lines);
            return true;
        } catch (const std::bad_alloc &) {
        }
    }
    Lost(lines);
    return false;
}

void TPendingText::Lost(int lines) {
    notShown_.TellOnce([] { return std::string("The text box has run out of memory: lines it has no room for are not shown"); });
    notShown_.Count(static_cast<std::size_t>(lines));
}

void TPendingText::Measured(Pass pass) {
    recent_[measured_++ % RecentPasses] = pass;
    const bool toldApart = Estimate();
    // A pass fills the budget. Where a put alone costs much of that, it spends twice as long on
    // lines as on the put, or a backlog would go in a few lines at a time; so long as that fits a
    // frame, and where even the put alone does not, at least as long on lines as on the put.
    const double budget = std::chrono::duration<double, std::micro>(PassBudget).count();
    const double frame = std::chrono::duration<double, std::micro>(Frame).count();
    const double onLines = std::max(std::min(std::max(budget - perPut_, 2 * perPut_), frame - perPut_), perPut_);
    const double fit = perLine_ > 0 ? onLines / perLine_ : std::numeric_limits<double>::infinity();
    // Larger only up to twice the lines this pass put in, so that one misjudged pass cannot make
    // the next long; a pass that took all there was keeps the size planned for it.
    const double most = std::max(2.0 * pass.lines, 1.0 * passLines_);
    double next = std::clamp(fit, 1.0 * MinPassLines, std::max(most, 1.0 * MinPassLines));
    // Passes all of one size cannot tell a put's own cost from its lines', and a control whose
    // puts cost more as it fills would never be seen to: then a pass of another size, larger where
    // that fits a frame or none can be smaller.
    if (!toldApart && measured_ >= RecentPasses) {
        const double larger = 1.6 * next, smaller = 0.6 * next;
        next = perPut_ + perLine_ * larger <= frame || smaller < MinPassLines ? larger : smaller;
    }
    passLines_ = static_cast<int>(next);
}

bool TPendingText::Estimate() {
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

void TPendingText::PutAll(const Put &put) {
    RequireMainThread("A text box's pending text");
    if (lines_ == 0) return;
    PutLines(put, lines_);
}
