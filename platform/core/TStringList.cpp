#include "TStringList.h"

#include "FaultPoints.h"

#include <algorithm>
#include <string>
#include <utility>

int TStringList::Add(const AnsiString &line) {
    // Ahead of the push, so a raise here leaves both the lines and count_ as they were.
    FaultInjection::Hit(FaultInjection::Point::ListAdd);
    lines_.push_back(line);
    const int index = static_cast<int>(lines_.size()) - 1;
    count_.store(index + 1, std::memory_order_release);
    return index;
}

AnsiString TStringList::Text() const { return Text(Count()); }

AnsiString TStringList::Text(int count) const {
    FaultInjection::Hit(FaultInjection::Point::ListText);
    const auto end = lines_.begin() + std::clamp(count, 0, static_cast<int>(lines_.size()));
    // Measured first so the text grows in one allocation: "ab" and an empty line need 4 + 2 = 6
    // bytes.
    std::size_t size = 0;
    for (auto line = lines_.begin(); line != end; ++line) size += static_cast<std::size_t>(line->Length()) + 2;
    std::string text;
    text.reserve(size);
    for (auto line = lines_.begin(); line != end; ++line) {
        text.append(line->c_str(), static_cast<std::size_t>(line->Length()));
        text.append("\r\n", 2);
    }
    return AnsiString(std::move(text));
}

void TStringList::Clear() {
    lines_.clear();
    count_.store(0, std::memory_order_release);
}

void TStringList::DeleteFirst(int count) {
    lines_.erase(lines_.begin(), lines_.begin() + std::clamp(count, 0, static_cast<int>(lines_.size())));
    // Taken from the deque, not by subtracting count, which may have been clamped: 5 of 3 lines
    // leaves 0, not -2.
    count_.store(static_cast<int>(lines_.size()), std::memory_order_release);
}
