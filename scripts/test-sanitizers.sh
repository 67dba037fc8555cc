#!/usr/bin/env bash
# Builds and runs the tests under ThreadSanitizer, then under AddressSanitizer with
# UndefinedBehaviorSanitizer: the presets thread (build-thread/) and address (build-address/). Any
# report fails the run.
#
# Under ThreadSanitizer the tests of the built program (label e2e) are left out: there the
# toolkit's X11 plugin, libxcb and GLib, none of them built with the sanitizer, report on their own
# locks. The in-process tests run the same program code, with the toolkit offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
supp=$(pwd)/tests/sanitizers
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$supp/tsan.supp"
export ASAN_OPTIONS="halt_on_error=1 detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"

run() {  # preset, then ctest's own arguments
    local preset=$1; shift
    echo "== preset $preset"
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset" -j "$(nproc)" "$@"
}
run thread -LE e2e
run address
