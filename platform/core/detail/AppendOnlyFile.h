#pragma once

#include <cstdint>

// The system's half of TAppendFile: a file that each write goes to the end of, in one piece that
// another process's write to it cannot come into or overwrite.

// Opens `path`, made when missing, to be written at its end only: never waiting for a FIFO's reader
// or a device, not handed down to programs this one starts, shared with other programs that read or
// write it. Returns a descriptor for write(), lseek() and fstat(), or -1 with errno set.
int OpenAppendOnly(const char *path);

// Keeps the appends of other processes to the file open as `fd`, made through OpenAppendOnly, from
// starting while it lives, and waits for the one under way: so that where a text begins, where it
// ends and whether anything came after it hold until it is written and, when in part, cut back.
class OtherAppendsHeld {
public:
    explicit OtherAppendsHeld(int fd);
    ~OtherAppendsHeld();
    OtherAppendsHeld(const OtherAppendsHeld &) = delete;
    OtherAppendsHeld &operator=(const OtherAppendsHeld &) = delete;

private:
    int fd_;
    bool held_;
};

// Cuts the file open as `fd` back to `length` bytes. Returns 0, or -1 with errno set.
int CutFile(int fd, std::int64_t length);
