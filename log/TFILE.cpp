#include "TFILE.h"

#include <cstdarg>
#include <string>
#include <vector>

namespace {

std::string BinaryMode(const char *mode) {
    std::string binary;
    for (const char *c = mode; *c; ++c)
        if (*c != 't' && *c != 'b') binary += *c;
    return binary + 'b';
}

}  // namespace

TFILE::TFILE(AnsiString path, const char *mode) : Stream(std::fopen(path.c_str(), BinaryMode(mode).c_str())) {}

TFILE::~TFILE() {
    if (Stream) std::fclose(Stream);
}

int TFILE::Printf(const char *format, ...) {
    if (!Stream) return -1;
    // Most texts fit the local buffer; a longer one is formatted again into one of its own size.
    char local[32000];
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(local, sizeof local, format, args);
    va_end(args);

    int written = length;
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof local) {
        written = static_cast<int>(std::fwrite(local, 1, static_cast<std::size_t>(length), Stream));
    } else if (length >= 0) {
        std::vector<char> whole(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(whole.data(), whole.size(), format, again);
        written = static_cast<int>(std::fwrite(whole.data(), 1, static_cast<std::size_t>(length), Stream));
    }
    va_end(again);
    return written;
}

void TFILE::Flush() {
    if (Stream) std::fflush(Stream);
}
