#pragma once

#include <atomic>
#include <mutex>

// A lock that the owning thread may enter again, as often as it leaves it.
// The two counters are for watching a lock from the outside (tests, diagnostics).
struct CRITICAL_SECTION {
    std::recursive_mutex Mutex;
    std::atomic<long> EntryCount{0};    // successful entries since initialisation
    std::atomic<long> WaitingCount{0};  // threads blocked in EnterCriticalSection right now
};
using LPCRITICAL_SECTION = CRITICAL_SECTION *;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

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
