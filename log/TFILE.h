#pragma once

#include "AnsiString.h"

#include <cstdio>

// Owns one stdio stream, with a printf-style write.
//
// The bytes written are the bytes formatted, on every build: a "t" in the mode asks for a text
// file, but the stream is opened binary, because a text-mode stream on some C libraries turns the
// CR LF that callers already write into CR CR LF.
//
// Each Printf reaches the file at once, whole, as one write at the end of the file: a reader never
// sees half a text, a process that ends suddenly loses nothing already written, and another
// writer of the same file cannot leave holes or splice into a text. A "w" mode still creates or
// empties the file first.
//
// Trouble is told once on stderr, with the reason: the file could not be opened, or a write
// failed. The caller goes on either way.
class TFILE {
public:
    TFILE(AnsiString path, const char *mode);
    ~TFILE();
    TFILE(const TFILE &) = delete;
    TFILE &operator=(const TFILE &) = delete;

    // Writes the formatted text whole, however long; returns the characters written, or a
    // negative number when nothing could be written (no stream, or a formatting error).
    int Printf(const char *format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

private:
    int Write(const char *text, std::size_t length);

    AnsiString Path;
    std::FILE *Stream = nullptr;  // null when opening failed
    bool WriteFailed = false;     // told once
};
