#pragma once

#include "CriticalSection.h"

// Counts, for a test, the entries into one critical section and the threads blocked entering it,
// from the watch's making to its end. One section is watched at a time; an entry into any other
// costs one relaxed atomic load.
class CriticalSectionWatch {
public:
    explicit CriticalSectionWatch(const CRITICAL_SECTION &section);
    ~CriticalSectionWatch();
    CriticalSectionWatch(const CriticalSectionWatch &) = delete;
    CriticalSectionWatch &operator=(const CriticalSectionWatch &) = delete;

    long Entries() const;  // successful entries since the watch began
    long Waiting() const;  // threads blocked in EnterCriticalSection right now
};
