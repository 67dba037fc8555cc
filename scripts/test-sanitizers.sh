#!/usr/bin/env bash
# Builds and runs the tests under ThreadSanitizer, then under AddressSanitizer with
# UndefinedBehaviorSanitizer, each in a build folder of its own. Any report fails the run.
#
# Under ThreadSanitizer the tests of the built program on a real X server are left out: there the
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

run() {  # sanitizers, then ctest's own arguments
    local sanitizer=$1; shift
    local build=build-${sanitizer%%,*}
    echo "== $sanitizer in $build"
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTEXTOUT_SANITIZE="$sanitizer"
    cmake --build "$build"
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 1200 "$@"
}
run thread -E '^(TextOut|Moments/CloseAt|Keys/KeySequence|Accessible)\.'
run address,undefined
