#include "TOsThread.h"

#include "Budgets.h"

// The stack is what the program's file reserves for every thread, set where it is linked.
static_assert(WindowsStackBytes == TEXTOUT_WINDOWS_STACK_BYTES, "Budgets.h and the linker flag disagree on the stack");

void TOsThread::Start(void (*entry)(void *), void *argument) {
    native_.thread = std::thread(entry, argument);
}

void TOsThread::Join() { native_.thread.join(); }

bool TOsThread::IsCurrent() const noexcept { return IsCurrentId(native_.thread.get_id()); }

TOsThread::Id TOsThread::CurrentId() noexcept { return std::this_thread::get_id(); }

bool TOsThread::IsCurrentId(Id id) noexcept { return id == std::this_thread::get_id(); }
