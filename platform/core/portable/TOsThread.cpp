#include "TOsThread.h"

#include <cstddef>
#include <system_error>

namespace {

// Many of the program's threads run at once and each needs little stack: a formatted line, a
// string list and a hand-off to the window's thread. With the process's default for a thread (8 MB
// unless set lower) the 200 workers of ten clicks of each button would not fit a limit on address
// space that the rest of the program fits.
constexpr std::size_t StackBytes = 64 * 1024;

void *Run(void *native) {
    const NativeThread &thread = *static_cast<NativeThread *>(native);
    thread.entry(thread.argument);
    return nullptr;
}

}  // namespace

void TOsThread::Start(void (*entry)(void *), void *argument) {
    native_.entry = entry;
    native_.argument = argument;
    pthread_attr_t attributes;
    if (const int error = pthread_attr_init(&attributes)) throw std::system_error(error, std::generic_category());
    // Under a sanitizer the system's stack stays: its runtime keeps large per-thread state there.
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
    pthread_attr_setstacksize(&attributes, StackBytes);
#endif
    const int error = pthread_create(&native_.thread, &attributes, &Run, &native_);
    pthread_attr_destroy(&attributes);
    if (error) throw std::system_error(error, std::generic_category());
}

void TOsThread::Join() { pthread_join(native_.thread, nullptr); }

bool TOsThread::IsCurrent() const noexcept { return IsCurrentId(native_.thread); }

TOsThread::Id TOsThread::CurrentId() noexcept { return pthread_self(); }

bool TOsThread::IsCurrentId(Id id) noexcept { return pthread_equal(id, pthread_self()) != 0; }
