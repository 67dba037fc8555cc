#include "SystemEnd.h"

#include <cstddef>

#include <unistd.h>

void WriteStandardErrorAtOnce(std::string_view text) noexcept {
    while (!text.empty()) {
        const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
        if (written <= 0) return;  // a pipe whose reader has gone, a full disk: the line is lost
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

void TerminateThisProcess(int exitCode) noexcept { _exit(exitCode); }
