#include "TPendingText.h"

#include "Budgets.h"
#include "FaultPoints.h"
#include "MemoryRoom.h"
#include "RequireMainThread.h"

#include <algorithm>
#include <new>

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
    const int lines = std::min(planner_.NextLines(), lines_);
    const auto start = clock_();
    // A pass that found no room tells nothing of what the control costs.
    if (PutLines(put, lines)) planner_.Measured(lines, clock_() - start);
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

void TPendingText::PutAll(const Put &put) {
    RequireMainThread("A text box's pending text");
    if (lines_ == 0) return;
    PutLines(put, lines_);
}
