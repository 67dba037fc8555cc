#pragma once

#include "AnsiString.h"

#include <cstdio>

// Owns one stdio stream, with a printf-style write.
//
// The bytes written are the bytes formatted, on every build: a "t" in the mode asks for a text
// file, but the stream is opened binary, because a text-mode stream on some C libraries turns the
// CR LF that callers already write into CR CR LF.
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

    // Hands what the stream has buffered to the file, for a reader while the log is still open.
    void Flush();

private:
    std::FILE *Stream = nullptr;  // null when opening failed
};
