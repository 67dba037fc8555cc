/*
 * Starts, joins and identifies threads through pthreads; Start keeps the entry and its argument in
 * the object, where Run reads them on the new thread.
 */
#include "TOsThread.h"

#include "Budgets.h"

#include <system_error>

namespace {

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
    if constexpr (!SystemStacks) pthread_attr_setstacksize(&attributes, WorkerStackBytes);
    // The thread gets a pointer to `native_`, not a copy, so the object must stay in place until
    // Run has read it. The result is kept so that the attributes are destroyed before a throw.
    const int error = pthread_create(&native_.thread, &attributes, &Run, &native_);
    pthread_attr_destroy(&attributes);
    if (error) throw std::system_error(error, std::generic_category());
}

void TOsThread::Join() { pthread_join(native_.thread, nullptr); }

bool TOsThread::IsCurrent() const noexcept { return IsCurrentId(native_.thread); }

TOsThread::Id TOsThread::CurrentId() noexcept { return pthread_self(); }

bool TOsThread::IsCurrentId(Id id) noexcept { return pthread_equal(id, pthread_self()) != 0; }
