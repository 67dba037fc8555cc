#include "ProcessEnd.h"

#include "SystemEnd.h"
#include "TAppendFile.h"

#include <chrono>
#include <cstdlib>

namespace {

// In one write where it fits, so that no other thread's output comes between the line and its end.
void WriteLine(std::string_view line) noexcept {
    if (line.empty()) return;
    char whole[4096];
    if (line.size() < sizeof whole) {
        line.copy(whole, line.size());
        whole[line.size()] = '\n';
        WriteStandardErrorAtOnce({whole, line.size() + 1});
        return;
    }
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
