/*
 * Formats printf-style text into a fixed buffer without calling the C library's formatter.
 * wvsprintfA_n copies plain characters and parses the flags, width and precision of a conversion
 * into a Conversion. It then takes the matching argument and hands it to PutField as a sign and a
 * body, which are laid out into a BoundedOutput. Arguments are taken in the format's order, so
 * their types must match the conversions.
 */
#include "wsprintf.h"

#include <cstring>
#include <string>

namespace {

// Appends to a fixed buffer, dropping what does not fit before the terminating zero.
class BoundedOutput {
public:
    BoundedOutput(char *buffer, std::size_t size) : buffer_(buffer), capacity_(size ? size - 1 : 0) {}

    void Put(char c) {
        // used_ never passes capacity_, which leaves Finish a byte for the zero: with a size of 4,
        // "abcdef" is stored as "abc" and 3 is returned.
        if (used_ < capacity_) buffer_[used_++] = c;
    }
    void Put(const char *text, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) Put(text[i]);
    }
    void Pad(char c, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) Put(c);
    }
    int Finish() {
        buffer_[used_] = '\0';
        return static_cast<int>(used_);
    }

private:
    char *buffer_;
    std::size_t capacity_;
    std::size_t used_ = 0;
};

struct Conversion {
    bool left = false;
    bool zero = false;
    std::size_t width = 0;
    // -1 means that none was given, which differs from the 0 that a bare '.' sets.
    int precision = -1;
};

std::string Digits(unsigned long value, unsigned base, bool upper) {
    const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    // Runs at least once, so 0 gives "0". Digits come out lowest first and go in at the front: 26
    // in base 16 gives "a", then "1a".
    do {
        out.insert(out.begin(), digits[value % base]);
        value /= base;
    } while (value != 0);
    return out;
}

// Precision fills the body with zeros first, then width pads the whole. For -42, "%05d" has length
// 3 and pad 2, giving "-0042" with the zeros after the sign; "%6.4d" gives " -0042", as a
// precision turns zero padding off. '-' wins over '0'.
void PutField(BoundedOutput &out, const Conversion &conversion, const std::string &sign, std::string body) {
    if (conversion.precision >= 0 && body.size() < static_cast<std::size_t>(conversion.precision))
        body.insert(0, static_cast<std::size_t>(conversion.precision) - body.size(), '0');
    const std::size_t length = sign.size() + body.size();
    const std::size_t pad = conversion.width > length ? conversion.width - length : 0;
    if (conversion.left) {
        out.Put(sign.data(), sign.size());
        out.Put(body.data(), body.size());
        out.Pad(' ', pad);
    } else if (conversion.zero && conversion.precision < 0) {
        out.Put(sign.data(), sign.size());
        out.Pad('0', pad);
        out.Put(body.data(), body.size());
    } else {
        out.Pad(' ', pad);
        out.Put(sign.data(), sign.size());
        out.Put(body.data(), body.size());
    }
}

}  // namespace

int wvsprintfA_n(char *buffer, std::size_t size, const char *format, std::va_list args) {
    if (!buffer || size == 0) return 0;
    BoundedOutput out(buffer, size);
    for (const char *p = format; *p; ++p) {
        if (*p != '%') {
            out.Put(*p);
            continue;
        }
        const char *start = p++;
        Conversion conversion;
        for (;; ++p) {
            if (*p == '-') conversion.left = true;
            else if (*p == '0') conversion.zero = true;
            else break;
        }
        while (*p >= '0' && *p <= '9') conversion.width = conversion.width * 10 + static_cast<std::size_t>(*p++ - '0');
        if (*p == '.') {
            conversion.precision = 0;
            while (*++p >= '0' && *p <= '9') conversion.precision = conversion.precision * 10 + (*p - '0');
        }
        bool isLong = false;
        if (*p == 'l') { isLong = true; ++p; }
        else if (*p == 'h') ++p;

        switch (*p) {
        case 'd':
        case 'i': {
            const long value = isLong ? va_arg(args, long) : va_arg(args, int);
            // Negated as unsigned, because the lowest long has no positive counterpart and
            // negating it as signed would overflow.
            const unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                                      : static_cast<unsigned long>(value);
            PutField(out, conversion, value < 0 ? "-" : "", Digits(magnitude, 10, false));
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            const unsigned long value = isLong ? va_arg(args, unsigned long) : va_arg(args, unsigned);
            PutField(out, conversion, "", Digits(value, *p == 'u' ? 10 : 16, *p == 'X'));
            break;
        }
        case 'c':
            // Precision is passed as -1 and zero as false, so that PutField pads with spaces only.
            PutField(out, Conversion{conversion.left, false, conversion.width, -1}, "",
                     std::string(1, static_cast<char>(va_arg(args, int))));
            break;
        case 's': {
            const char *text = va_arg(args, const char *);
            if (!text) text = "(null)";
            std::size_t length = std::strlen(text);
            // For text, precision only shortens: "%.3s" turns "hello" into "hel". It is not passed
            // on, or PutField would fill shorter text with zeros.
            if (conversion.precision >= 0 && length > static_cast<std::size_t>(conversion.precision))
                length = static_cast<std::size_t>(conversion.precision);
            PutField(out, Conversion{conversion.left, false, conversion.width, -1}, "", std::string(text, length));
            break;
        }
        case '%':
            out.Put('%');
            break;
        default:
            // Unknown or cut-off conversion: keep its text, consume no argument.
            out.Put(start, static_cast<std::size_t>(p - start) + (*p ? 1 : 0));
            // On a format cut off as in "%5", p is already at the terminating zero; the step back
            // lets the loop's ++p land on it again instead of running past the end.
            if (!*p) --p;
            break;
        }
    }
    return out.Finish();
}
