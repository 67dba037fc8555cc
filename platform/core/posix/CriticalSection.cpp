/*
 * Carries out the critical-section calls on a recursive mutex and counts entries and blocked
 * threads for at most one watched section. Entering compares the section's address with the one a
 * watch's constructor sets and its destructor clears.
 */
#include "CriticalSection.h"

#include "CriticalSectionWatch.h"

#include <atomic>

namespace {

// The section a watch counts, if any, and its counts. Constant-initialised, as sections are
// entered by objects made before main.
struct Watched {
    std::atomic<const CRITICAL_SECTION *> section{nullptr};
    std::atomic<long> entries{0};
    std::atomic<long> waiting{0};
};
constinit Watched watched;

bool IsWatched(const CRITICAL_SECTION *section) {
    return watched.section.load(std::memory_order_relaxed) == section;
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION) {}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    // Decided once, so that the add and the subtract on `waiting` stay paired even if the watch
    // ends while this thread blocks.
    const bool counted = IsWatched(section);
    // Tried first, so that entering a free section does not count as a wait.
    if (!section->Mutex.try_lock()) {
        if (counted) watched.waiting.fetch_add(1);
        section->Mutex.lock();
        if (counted) watched.waiting.fetch_sub(1);
    }
    if (counted) watched.entries.fetch_add(1, std::memory_order_relaxed);
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) { section->Mutex.unlock(); }

bool TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    if (!section->Mutex.try_lock()) return false;
    if (IsWatched(section)) watched.entries.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void DeleteCriticalSection(LPCRITICAL_SECTION) {}

CriticalSectionWatch::CriticalSectionWatch(const CRITICAL_SECTION &section) {
    // Zeroed before the section is set: an entry counted in between would be wiped.
    watched.entries = 0;
    watched.waiting = 0;
    watched.section = &section;
}

CriticalSectionWatch::~CriticalSectionWatch() { watched.section = nullptr; }

long CriticalSectionWatch::Entries() const { return watched.entries.load(); }

long CriticalSectionWatch::Waiting() const { return watched.waiting.load(); }
