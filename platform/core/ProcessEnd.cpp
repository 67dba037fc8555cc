#include "ProcessEnd.h"

#include "SystemEnd.h"
#include "TAppendFile.h"

#include <chrono>
#include <cstdlib>

namespace {

void WriteLine(std::string_view line) noexcept {
    if (line.empty()) return;
    WriteStandardErrorAtOnce(line);
    WriteStandardErrorAtOnce("\n");
}

}  // namespace

void EndProcessAtOnce(int exitCode, std::string_view line) noexcept {
    WriteLine(line);
    TerminateThisProcess(exitCode);
}

void EndProcessBetweenLogWrites(int exitCode, std::string_view line) {
    WriteLine(line);
    const TAppendFile::Hold hold = TAppendFile::HoldAppends(std::chrono::seconds(5));
    TerminateThisProcess(exitCode);
}

void EndProcessNormally(int exitCode) { std::exit(exitCode); }
