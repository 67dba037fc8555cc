#include "TFILE.h"

#include "FaultPoints.h"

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
    Writing.With([&](Writer &writer) {
        const std::string reason = writer.File.Open(path.c_str(), mode[0] == 'w');
        if (!reason.empty()) ReportOnce(writer, "Cannot open", reason);
    });
}

void TFILE::Empty() {
    Writing.With([this](Writer &writer) {
        if (!writer.File.IsOpen()) return;  // told when it was opened
        const std::string reason = writer.File.Empty();
        if (!reason.empty()) ReportOnce(writer, "Cannot open", reason);
    });
}

TFILE::~TFILE() {
    Writing.With([this](const Writer &writer) {
        writer.Lost.SayCounted([this](const TLossReport::Lost &lost) {
            return std::to_string(lost.lines) + " lines (" + std::to_string(lost.bytes) + " bytes) could not be written to " +
                   Path.c_str();
        });
    });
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
            Writing.With([&](Writer &writer) {
                // Only the part that fitted the local buffer can be told line by line.
                CountLost(writer, local, sizeof local - 1, static_cast<std::size_t>(length));
                ReportOnce(writer, "Cannot write to", "out of memory");
            });
            written = -1;
        }
    }
    va_end(again);
    return written;
}

int TFILE::Write(const char *text, std::size_t length) {
    return Writing.With([&](Writer &writer) { return WriteHeld(writer, text, length); });
}

int TFILE::WriteHeld(Writer &writer, const char *text, std::size_t length) {
    if (!writer.File.IsOpen()) {
        CountLost(writer, text, length, length);
        return -1;
    }
    // After a part left behind, the text starts on a line of its own, in the same one write.
    std::string joined;
    const char *whole = text;
    std::size_t wholeLength = length;
    if (writer.PartLeft) {
        try {
            joined.reserve(2 + length);
        } catch (const std::bad_alloc &) {
            CountLost(writer, text, length, length);
            ReportOnce(writer, "Cannot write to", "out of memory");
            return -1;
        }
        joined.append("\r\n").append(text, length);
        whole = joined.data();
        wholeLength = joined.size();
    }
    const TAppendFile::Outcome outcome = writer.File.Append(whole, wholeLength);
    if (outcome.whole) {
        writer.PartLeft = false;
        return static_cast<int>(length);
    }
    writer.PartLeft = writer.PartLeft || outcome.partLeft;
    CountLost(writer, text, length, length);
    ReportOnce(writer, "Cannot write to", outcome.reason);
    return -1;
}

void TFILE::CountLost(Writer &writer, const char *text, std::size_t length, std::size_t bytes) {
    writer.Lost.Count(static_cast<std::size_t>(std::count(text, text + length, '\n')), bytes);
}

void TFILE::ReportOnce(Writer &writer, const char *what, const std::string &reason) {
    writer.Lost.TellOnce([&] { return std::string(what) + " " + Path.c_str() + ": " + reason; },
                         "\n\nLines are still shown, but they are not kept in this file.");
}
