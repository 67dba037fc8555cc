#pragma once

#include "AnsiString.h"
#include "Guarded.h"
#include "TAppendFile.h"
#include "TLossReport.h"

#include <cstddef>

// The log file, with a printf-style write.
//
// The bytes written are the bytes formatted, on every build: a "t" in the mode asks for a text
// file, but the file is written as it is, because a text-mode stream on some C libraries turns the
// CR LF that callers already write into CR CR LF. Only a regular file is taken (TAppendFile): a
// FIFO, a device or a folder of the name is trouble to tell, and the caller goes on.
//
// Each Printf reaches the file at once, whole, as one write at the end of the file: a reader never
// sees half a text, a process that ends suddenly loses nothing already written, and another
// writer of the same file cannot leave holes or splice into a text. A "w" mode still creates or
// empties the file first. A text that cannot be written whole (the disk is full) leaves nothing
// of itself; should a part of it have to stay, the next text starts on a line of its own.
//
// Trouble is told once, with the full path and the reason: on stderr, and to the user of the
// window (TNotices). What could not be written is counted, and said on stderr when the log closes.
class TFILE {
public:
    TFILE(AnsiString path, const char *mode);
    ~TFILE();
    TFILE(const TFILE &) = delete;
    TFILE &operator=(const TFILE &) = delete;

    // Empties the file, as a "w" mode does when it opens; for a file opened with "a" whose
    // emptying waits until its writer knows it will write. Trouble is told as an open's is.
    void Empty();

    // Writes the formatted text whole, however long, from any thread, one at a time; returns the
    // characters written, or a negative number when nothing could be written (not open, a failed
    // write, a formatting error).
    int Printf(const char *format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

private:
    // The file and what its writes left, for one writer at a time.
    struct Writer {
        TAppendFile File;
        bool PartLeft = false;  // the file ends in a part of a text
        TLossReport Lost;       // the trouble, told once; the texts lost, their lines and bytes
    };

    int Write(const char *text, std::size_t length);
    int WriteHeld(Writer &writer, const char *text, std::size_t length);
    // For the count said at exit: `bytes` lost, the lines counted in the first `length` of them.
    static void CountLost(Writer &writer, const char *text, std::size_t length, std::size_t bytes);
    // Says `what` happened to the file, and why, on stderr and to the window's user: once, whatever
    // follows.
    void ReportOnce(Writer &writer, const char *what, const std::string &reason);

    const AnsiString Path;  // in full, as the user is told it
    Guarded<Writer> Writing;
};
