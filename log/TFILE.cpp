#include "TFILE.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The mode without "t", binary, and appending after a "w" has emptied the file.
std::string BinaryMode(const char *mode) {
    std::string binary;
    for (const char *c = mode; *c; ++c)
        if (*c != 't' && *c != 'b') binary += *c;
    return binary + 'b';
}

void Tell(const AnsiString &path, const char *what, int error) {
    std::fprintf(stderr, "%s %s: %s\n", what, path.c_str(), std::strerror(error));
}

}  // namespace

TFILE::TFILE(AnsiString path, const char *mode) : Path(path) {
    std::string binary = BinaryMode(mode);
    errno = 0;
    Stream = std::fopen(Path.c_str(), binary.c_str());
    if (Stream && binary[0] == 'w') {
        // Emptied; from now on every write goes to the end, whoever else writes there.
        binary[0] = 'a';
        Stream = std::freopen(Path.c_str(), binary.c_str(), Stream);
    }
    // Unbuffered: each write is handed to the system at once, in one piece.
    if (Stream) std::setvbuf(Stream, nullptr, _IONBF, 0);
    else Tell(Path, "Cannot open", errno);
}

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
        written = Write(local, static_cast<std::size_t>(length));
    } else if (length >= 0) {
        std::vector<char> whole(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(whole.data(), whole.size(), format, again);
        written = Write(whole.data(), static_cast<std::size_t>(length));
    }
    va_end(again);
    return written;
}

int TFILE::Write(const char *text, std::size_t length) {
    errno = 0;
    const std::size_t written = std::fwrite(text, 1, length, Stream);
    if (written < length && !WriteFailed) {
        WriteFailed = true;
        Tell(Path, "Cannot write to", errno);
    }
    return static_cast<int>(written);
}
