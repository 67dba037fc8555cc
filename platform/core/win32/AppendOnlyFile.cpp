#include "AppendOnlyFile.h"

#include "Utf8.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// The C runtime's error number for the system's error, for the reason told to the user.
int Failed(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        errno = ENOENT;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        errno = EACCES;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
    case ERROR_TOO_MANY_OPEN_FILES:
        errno = EMFILE;
        break;
    case ERROR_FILENAME_EXCED_RANGE:
        errno = ENAMETOOLONG;
        break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        errno = ENOMEM;
        break;
    default:
        errno = EIO;
    }
    return -1;
}

constexpr DWORD ShareWithAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

// The C runtime's O_APPEND is a seek to the end, then a write: another process can write between
// the two, and one text lands inside the other. A handle that may append but not write data
// (FILE_WRITE_DATA would have it write at its file pointer) has the system put each write at the
// end in one piece; reading is for the lock that holds off other processes' appends. Made with no
// security attributes, it is not inherited.
int OpenAppendOnly(const char *path) {
    const HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                      ShareWithAll, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Failed(GetLastError());
    // Bytes as they are: the text mode would turn LF into CR LF.
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_BINARY);
    if (fd < 0) {
        const int error = errno;
        CloseHandle(handle);
        errno = error;
    }
    return fd;
}

namespace {

// A byte no text ever reaches, locked for the length of an append: the system's append-only handle
// puts each write at the end whole, but under Wine it finds the end, then writes there, and another
// process's write can come between the two.
OVERLAPPED AppendsLock() {
    OVERLAPPED at{};
    at.Offset = 0xFFFFFFFE;
    at.OffsetHigh = 0x7FFFFFFF;
    return at;
}

}  // namespace

OtherAppendsHeld::OtherAppendsHeld(int fd) : fd_(fd), held_(false) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    OVERLAPPED at = AppendsLock();
    held_ = handle != INVALID_HANDLE_VALUE && LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at);
}

OtherAppendsHeld::~OtherAppendsHeld() {
    if (!held_) return;
    OVERLAPPED at = AppendsLock();
    UnlockFileEx(reinterpret_cast<HANDLE>(_get_osfhandle(fd_)), 0, 1, 0, &at);
}

// The descriptor's handle may not set the file's length: that takes one that may write data, made
// anew from it for the cut, so that it is the same file whatever its name now names.
int CutFile(int fd, std::int64_t length) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) return -1;
    const HANDLE writer = ReOpenFile(handle, GENERIC_WRITE, ShareWithAll, 0);
    if (writer == INVALID_HANDLE_VALUE) return Failed(GetLastError());
    LARGE_INTEGER at;
    at.QuadPart = length;
    const bool cut = SetFilePointerEx(writer, at, nullptr, FILE_BEGIN) && SetEndOfFile(writer);
    const DWORD error = GetLastError();
    CloseHandle(writer);
    return cut ? 0 : Failed(error);
}
