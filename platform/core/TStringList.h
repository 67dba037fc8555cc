#pragma once

#include "AnsiString.h"

#include <atomic>
#include <deque>

// An unsorted list of strings that keeps duplicates, in the order they were added. The lines are
// kept in small blocks, never in one the size of the list: a 32-bit process with millions of lines
// queued and its address space in pieces finds the former, not the latter; and the first lines go
// without moving the rest.
//
// Add, Text, Clear and DeleteFirst need the caller's own locking when several threads use one
// list. Count alone may be read from any thread at any time: it is kept in an atomic, published
// after the change it counts, so a reader sees the count of some recent moment, never a torn value.
class TStringList {
public:
    int Add(const AnsiString &line);   // the new line's index
    int Count() const { return count_.load(std::memory_order_acquire); }
    AnsiString Text() const;           // every line followed by CR LF, the last one included
    AnsiString Text(int count) const;  // the same of the first `count` lines
    void Clear();
    void DeleteFirst(int count);       // the first `count` lines go; all when there are fewer

private:
    std::deque<AnsiString> lines_;
    std::atomic<int> count_{0};
};
