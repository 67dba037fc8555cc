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
bool TryEnterCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
