#pragma once

#include <string_view>

// The ways the process ends; every place that ends it takes one of these, and keeps its own exit
// code. A line given is written to stderr as it is, straight to the system (no lock of the C
// library's is taken, which a faulted thread may hold), with a newline added.

// At once: nothing else runs, no function registered with atexit, no object made before main, no
// buffered output. For an end that must not wait for anything, before any line is logged or where
// going on could corrupt memory. Without a line it may be called from a signal handler.
[[noreturn]] void EndProcessAtOnce(int exitCode, std::string_view line = {}) noexcept;

// At once, as above, but between two of the log's writes: a write under way is let finish (one that
// does not within seconds is stuck, and the process ends all the same), so the log holds every
// write until then whole. For an end while the program's threads may be logging.
[[noreturn]] void EndProcessBetweenLogWrites(int exitCode, std::string_view line = {});

// As a return from main: the functions registered with atexit run, then the objects made before
// main go, the log among them. Only where none of the program's threads runs: before any is made,
// or once all have ended.
[[noreturn]] void EndProcessNormally(int exitCode);
