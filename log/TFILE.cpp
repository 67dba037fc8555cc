#include "TFILE.h"

#include "FaultInjection.h"
#include "StandardError.h"
#include "TNotices.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The path as the user is to find it: in full, from the folder the program runs in.
AnsiString FullPath(const AnsiString &path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path.c_str(), error);
    return error ? path : AnsiString(full.lexically_normal().string());
}

}  // namespace

TFILE::TFILE(AnsiString path, const char *mode) : Path(FullPath(path)) {
    // "w" creates or empties, "a" creates; either way every write goes to the end, whoever else
    // writes there.
    const std::string reason = File.Open(path.c_str(), mode[0] == 'w');
    if (!reason.empty()) ReportOnce("Cannot open", reason);
}

void TFILE::Empty() {
    if (!File.IsOpen()) return;  // told when it was opened
    const std::string reason = File.Empty();
    if (!reason.empty()) ReportOnce("Cannot open", reason);
}

TFILE::~TFILE() {
    if (LostTexts == 0) return;
    const std::string lost = std::to_string(LostLines) + " lines (" + std::to_string(LostBytes) + " bytes)";
    WriteStandardError(lost + " could not be written to " + Path.c_str() + "\n");
}

int TFILE::Printf(const char *format, ...) {
    std::va_list args;
    va_start(args, format);
    // A text given through "%s" is written as it is: however long, it needs no buffer, so no
    // batch is lost for want of memory to copy it.
    if (std::strcmp(format, "%s") == 0) {
        const char *text = va_arg(args, const char *);
        va_end(args);
        return Write(text, std::strlen(text));
    }
    // Most other texts fit the local buffer; a longer one is formatted again into one of its own
    // size.
    char local[32000];
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(local, sizeof local, format, args);
    va_end(args);

    int written = length;
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof local) {
        written = Write(local, static_cast<std::size_t>(length));
    } else if (length >= 0) {
        try {
            FaultInjection::Hit(FaultInjection::Point::LogFormat);
            std::vector<char> whole(static_cast<std::size_t>(length) + 1);
            std::vsnprintf(whole.data(), whole.size(), format, again);
            written = Write(whole.data(), static_cast<std::size_t>(length));
        } catch (const std::bad_alloc &) {
            // Only the part that fitted the local buffer can be told line by line.
            CountLost(local, sizeof local - 1, static_cast<std::size_t>(length));
            ReportOnce("Cannot write to", "out of memory");
            written = -1;
        }
    }
    va_end(again);
    return written;
}

int TFILE::Write(const char *text, std::size_t length) {
    if (!File.IsOpen()) {
        CountLost(text, length, length);
        return -1;
    }
    // After a part left behind, the text starts on a line of its own, in the same one write.
    std::string joined;
    const char *whole = text;
    std::size_t wholeLength = length;
    if (PartLeft) {
        try {
            joined.reserve(2 + length);
        } catch (const std::bad_alloc &) {
            CountLost(text, length, length);
            ReportOnce("Cannot write to", "out of memory");
            return -1;
        }
        joined.append("\r\n").append(text, length);
        whole = joined.data();
        wholeLength = joined.size();
    }
    const TAppendFile::Outcome outcome = File.Append(whole, wholeLength);
    if (outcome.whole) {
        PartLeft = false;
        return static_cast<int>(length);
    }
    PartLeft = PartLeft || outcome.partLeft;
    CountLost(text, length, length);
    ReportOnce("Cannot write to", outcome.reason);
    return -1;
}

void TFILE::CountLost(const char *text, std::size_t length, std::size_t bytes) {
    ++LostTexts;
    LostBytes += bytes;
    LostLines += static_cast<std::size_t>(std::count(text, text + length, '\n'));
}

void TFILE::ReportOnce(const char *what, const std::string &reason) {
    if (Told) return;
    Told = true;
    WriteStandardError(std::string(what) + " " + Path.c_str() + ": " + reason + "\n");
    TNotices::Post(AnsiString(what) + " " + Path + ": " + AnsiString(reason) +
                   ".\n\nLines are still shown, but they are not kept in this file.");
}
