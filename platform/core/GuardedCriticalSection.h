#pragma once

#include "CriticalSection.h"
#include "Guarded.h"

// Data guarded by a critical section is reached with it entered, and leaves it however the step
// that reached it ends. A section found held is tried again for a moment before the wait in the
// system (CriticalSectionSpinPauses).
template <>
struct LockTraits<CRITICAL_SECTION> {
    static void Take(CRITICAL_SECTION &section);
    static void Leave(CRITICAL_SECTION &section) { LeaveCriticalSection(&section); }
};
