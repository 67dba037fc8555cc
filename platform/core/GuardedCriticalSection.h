#pragma once

#include "CriticalSection.h"
#include "Guarded.h"

// Data guarded by a critical section is reached with it entered, and leaves it however the step
// that reached it ends.
template <>
struct LockTraits<CRITICAL_SECTION> {
    static void Take(CRITICAL_SECTION &section) { EnterCriticalSection(&section); }
    static void Leave(CRITICAL_SECTION &section) { LeaveCriticalSection(&section); }
};
