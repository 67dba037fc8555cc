#pragma once

#include "AnsiString.h"

#include <atomic>
#include <vector>

// An unsorted list of strings that keeps duplicates, in the order they were added.
//
// Add, Text and Clear need the caller's own locking when several threads use one list. Count alone
// may be read from any thread at any time: it is kept in an atomic, published after the change it
// counts, so a reader sees the count of some recent moment, never a torn value.
class TStringList {
public:
    int Add(const AnsiString &line);   // the new line's index
    int Count() const { return count_.load(std::memory_order_acquire); }
    AnsiString Text() const;           // every line followed by CR LF, the last one included
    void Clear();

private:
    std::vector<AnsiString> lines_;
    std::atomic<int> count_{0};
};
