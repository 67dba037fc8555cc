#include "wsprintf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The length of the conversion at `p` (which points at its '%') when it is one of those known:
// "%%"; or the flags '-' and '0', a width, a precision, a size prefix 'l' or 'h' and one of
// "diuxX"; or '-', a width and a precision with 's'; or '-' and a width with 'c'. 0 for anything
// else, which is then copied as it stands. The standard library does the formatting; the set is
// kept to what it formats well, so that no format can reach its other conversions.
std::size_t KnownConversion(const char *p) {
    if (p[1] == '%') return 2;
    const char *q = p + 1;
    const std::size_t flags = std::strspn(q, "-0");
    const bool zero = std::memchr(q, '0', flags) != nullptr;
    q += flags;
    q += std::strspn(q, "0123456789");
    bool precision = false;
    if (*q == '.') {
        precision = true;
        q += 1 + std::strspn(q + 1, "0123456789");
    }
    bool prefix = false;
    if (*q == 'l' || *q == 'h') {
        prefix = true;
        ++q;
    }
    const bool known = (*q && std::strchr("diuxX", *q)) || (*q == 's' && !zero && !prefix) ||
                       (*q == 'c' && !zero && !prefix && !precision);
    return known ? static_cast<std::size_t>(q - p) + 1 : 0;
}

}  // namespace

int wvsprintfA_n(char *buffer, std::size_t size, const char *format, std::va_list args) {
    if (!buffer || size == 0) return 0;
    std::size_t used = 0;
    // snprintf's result is what the whole would take; what it stored is bounded by the room.
    const auto stored = [&](int wanted) { used += std::min(static_cast<std::size_t>(std::max(wanted, 0)), size - 1 - used); };
    buffer[0] = '\0';
    for (const char *p = format; *p && used < size - 1;) {
        const std::size_t length = *p == '%' ? KnownConversion(p) : 0;
        if (length == 0) {
            const std::size_t literal = *p == '%' ? 1 : std::strcspn(p, "%");
            const std::size_t taken = std::min(literal, size - 1 - used);
            std::memcpy(buffer + used, p, taken);
            used += taken;
            buffer[used] = '\0';
            p += literal;
            continue;
        }
        char piece[64];
        if (length >= sizeof piece) return static_cast<int>(used);  // a width no line could use
        std::memcpy(piece, p, length);
        piece[length] = '\0';
        const char conversion = piece[length - 1];
        const bool isLong = length >= 3 && piece[length - 2] == 'l';
        char *out = buffer + used;
        const std::size_t room = size - used;
        switch (conversion) {
        case 'd':
        case 'i':
            stored(isLong ? std::snprintf(out, room, piece, va_arg(args, long)) : std::snprintf(out, room, piece, va_arg(args, int)));
            break;
        case 'u':
        case 'x':
        case 'X':
            stored(isLong ? std::snprintf(out, room, piece, va_arg(args, unsigned long))
                          : std::snprintf(out, room, piece, va_arg(args, unsigned)));
            break;
        case 'c':
            stored(std::snprintf(out, room, piece, va_arg(args, int)));
            break;
        case 's': {
            const char *text = va_arg(args, const char *);
            stored(std::snprintf(out, room, piece, text ? text : "(null)"));
            break;
        }
        default:  // "%%"
            stored(std::snprintf(out, room, "%%"));
            break;
        }
        p += length;
    }
    return static_cast<int>(used);
}
