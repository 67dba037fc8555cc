#pragma once

#include <string_view>

// The system's half of ProcessEnd: what ends the process at once, both safe in a signal handler.

// Writes `text` to stderr straight to the system, without the C library's lock.
void WriteStandardErrorAtOnce(std::string_view text) noexcept;

// Ends the process with `exitCode`, nothing else run.
[[noreturn]] void TerminateThisProcess(int exitCode) noexcept;
