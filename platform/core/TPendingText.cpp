#include "TPendingText.h"

#include <algorithm>
#include <cstdlib>

TPendingText::TPendingText(std::string lineBreak) : lineBreak_(std::move(lineBreak)) {}

void TPendingText::Add(const char *text) {
    if (lines_ > 0) text_ += lineBreak_;
    ++lines_;
    for (const char *at = text; *at; ++at) {
        if (*at == '\r' || *at == '\n') {
            if (at[0] == '\r' && at[1] == '\n') ++at;
            text_ += lineBreak_;
            ++lines_;
        } else {
            text_ += *at;
        }
    }
}

void TPendingText::Clear() {
    text_.clear();
    read_ = 0;
    lines_ = 0;
}

std::string TPendingText::Take(int maxLines) {
    if (lines_ == 0) return {};
    if (maxLines >= lines_) {
        std::string all = text_.substr(read_);
        Clear();
        return all;
    }
    std::size_t cut = read_;
    for (int i = 0; i < std::max(maxLines, 1); ++i) cut = text_.find(lineBreak_, i == 0 ? cut : cut + lineBreak_.size());
    std::string taken = text_.substr(read_, cut - read_);
    read_ = cut + lineBreak_.size();
    lines_ -= std::max(maxLines, 1);
    Compact();
    return taken;
}

void TPendingText::Compact() {
    // Dropping what was taken once it is most of the buffer keeps the cost of a byte constant.
    if (read_ > text_.size() / 2) {
        text_.erase(0, read_);
        read_ = 0;
    }
}

bool TPendingText::PutPass(const Put &put) {
    if (lines_ == 0) return false;
    const int lines = std::min(passLines_, lines_);
    const std::string text = Take(lines);
    const auto start = std::chrono::steady_clock::now();
    put(text, lines);
    const double cost = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    Measured(lines, cost);
    return lines_ > 0;
}

void TPendingText::Measured(int lines, double cost) {
    // A put costs a part that comes with every put and a part for each line. Two passes of quite
    // different sizes tell the parts apart (a larger one that cost less: nothing by the line).
    if (lastLines_ > 0 && std::abs(lines - lastLines_) * 2 >= std::max(lines, lastLines_)) {
        const double perLine = std::max((cost - lastCost_) / (lines - lastLines_), 0.0);
        perPut_ = std::clamp(cost - perLine * lines, 0.0, cost);
    }
    lastLines_ = lines;
    lastCost_ = cost;
    // A pass fills the budget at this pass's cost a line. Where the control costs more than the
    // budget for any put, a pass spends twice as long on lines as on the put, or a backlog would
    // go in a line at a time. The next pass is at least a quarter of this one, and larger only up
    // to twice the lines this one put in, so that one misjudged pass cannot make the next long, and
    // never below MinPassLines; a pass that took all there was keeps the size planned for it.
    const double budget = std::max(std::chrono::duration<double, std::micro>(PassBudget).count(), 3 * perPut_);
    const double fit = lines * budget / std::max(cost, 1.0);
    const double low = std::max(passLines_ / 4.0, 1.0 * MinPassLines), high = std::max(2.0 * lines, 1.0 * passLines_);
    passLines_ = static_cast<int>(std::clamp(fit, low, high));
}

void TPendingText::PutAll(const Put &put) {
    if (lines_ == 0) return;
    const int lines = lines_;
    put(Take(lines), lines);
}
