#include "CriticalSection.h"

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    section->EntryCount = 0;
    section->WaitingCount = 0;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    if (!section->Mutex.try_lock()) {
        section->WaitingCount.fetch_add(1);
        section->Mutex.lock();
        section->WaitingCount.fetch_sub(1);
    }
    section->EntryCount.fetch_add(1, std::memory_order_relaxed);
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) { section->Mutex.unlock(); }

bool TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    if (!section->Mutex.try_lock()) return false;
    section->EntryCount.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void DeleteCriticalSection(LPCRITICAL_SECTION) {}
