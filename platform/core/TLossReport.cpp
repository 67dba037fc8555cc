#include "TLossReport.h"

#include "AnsiString.h"
#include "StandardError.h"
#include "TNotices.h"

void TLossReport::Tell(const std::string &told, const char *more) {
    Say(told);
    TNotices::Post(AnsiString(told + "." + more));
}

void TLossReport::Say(const std::string &line) { WriteStandardError(line + "\n"); }

void TLossReport::Count(std::size_t lines, std::size_t bytes) {
    ++lost_.times;
    lost_.lines += lines;
    lost_.bytes += bytes;
}
