// What the process needs in place before any of the program's objects or threads is made, done by
// constructor functions, which run ahead of the program's static objects.

#include <cerrno>
#include <cstddef>

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// Before any object of the program is made: a standard descriptor that the process was started
// without would otherwise go to the first file the program opens, the log, and everything written
// to stderr would land in it.
__attribute__((constructor(101))) void OpenMissingStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);  // takes fd
}

// Before any thread is made: the program's own threads take a small stack of their own, and the
// toolkit's threads (its painting threads, its bus and X connection) need little more, yet with the
// system's defaults each would reserve an 8 MB stack and a malloc arena of up to 64 MB, which a
// limit on address space soon runs out of. Under a sanitizer the system's stacks stay: its
// runtime's large thread-local state lives on each thread's stack, and a small one cannot hold it.
__attribute__((constructor(101))) void MakeThreadsSmall() {
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
    constexpr std::size_t StackBytes = 256 * 1024;
    pthread_attr_t small;
    if (pthread_getattr_default_np(&small) == 0) {
        pthread_attr_setstacksize(&small, StackBytes);
        pthread_setattr_default_np(&small);
        pthread_attr_destroy(&small);
    }
#endif
    mallopt(M_ARENA_MAX, 2);
}

}  // namespace
