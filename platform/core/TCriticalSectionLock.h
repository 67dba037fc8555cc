#pragma once

#include "CriticalSection.h"

// Holds a critical section for one scope, and leaves it however the scope is left.
class TCriticalSectionLock {
public:
    explicit TCriticalSectionLock(CRITICAL_SECTION &section) : section_(section) { EnterCriticalSection(&section_); }
    ~TCriticalSectionLock() { LeaveCriticalSection(&section_); }
    TCriticalSectionLock(const TCriticalSectionLock &) = delete;
    TCriticalSectionLock &operator=(const TCriticalSectionLock &) = delete;

private:
    CRITICAL_SECTION &section_;
};
