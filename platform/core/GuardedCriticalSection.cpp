#include "GuardedCriticalSection.h"

#include "Budgets.h"

namespace {

// Tells the processor that this thread spins, so that it yields to its sibling thread on the core.
inline void Pause() {
#if defined(__i386__) || defined(__x86_64__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

void LockTraits<CRITICAL_SECTION>::Take(CRITICAL_SECTION &section) {
    constexpr int PausesBetweenTries = 20;
    for (int paused = 0; paused < CriticalSectionSpinPauses; paused += PausesBetweenTries) {
        if (TryEnterCriticalSection(&section)) return;
        for (int i = 0; i < PausesBetweenTries; ++i) Pause();
    }
    EnterCriticalSection(&section);
}
