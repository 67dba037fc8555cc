#pragma once

#include <cstdarg>
#include <cstddef>

// printf-style formatting of %d %i %u %x %X %c %s %% with the flags '-' and '0', a width, a
// precision and the size prefixes 'l' and 'h'. A conversion it does not know is copied as it
// stands. The output, its terminating zero included, never exceeds `size` bytes; returns the
// number of characters stored, the zero not counted.
int wvsprintfA_n(char *buffer, std::size_t size, const char *format, std::va_list args);

// Only into an array, whose size bounds the output: a bare pointer carries no size to respect.
template <std::size_t N>
int wsprintfA(char (&buffer)[N], const char *format, ...) {
    std::va_list args;
    va_start(args, format);
    const int stored = wvsprintfA_n(buffer, N, format, args);
    va_end(args);
    return stored;
}
