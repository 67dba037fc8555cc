#include "AppendOnlyFile.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

int OpenAppendOnly(const char *path) {
    return open(path, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
}

// Each write to a file opened with O_APPEND goes to its end whole: nothing to hold.
OtherAppendsHeld::OtherAppendsHeld(int fd) : fd_(fd), held_(false) {}

OtherAppendsHeld::~OtherAppendsHeld() = default;

int CutFile(int fd, std::int64_t length) {
    return ftruncate(fd, static_cast<off_t>(length));
}
