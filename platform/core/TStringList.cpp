#include "TStringList.h"

#include "FaultInjection.h"

#include <string>
#include <utility>

int TStringList::Add(const AnsiString &line) {
    FaultInjection::Hit(FaultInjection::Point::ListAdd);
    lines_.push_back(line);
    const int index = static_cast<int>(lines_.size()) - 1;
    count_.store(index + 1, std::memory_order_release);
    return index;
}

AnsiString TStringList::Text() const {
    FaultInjection::Hit(FaultInjection::Point::ListText);
    std::size_t size = 0;
    for (const AnsiString &line : lines_) size += static_cast<std::size_t>(line.Length()) + 2;
    std::string text;
    text.reserve(size);
    for (const AnsiString &line : lines_) {
        text.append(line.c_str(), static_cast<std::size_t>(line.Length()));
        text.append("\r\n", 2);
    }
    return AnsiString(std::move(text));
}

void TStringList::Clear() {
    lines_.clear();
    count_.store(0, std::memory_order_release);
}
