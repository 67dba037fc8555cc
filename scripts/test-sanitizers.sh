#!/usr/bin/env bash
# Builds and runs every test under ThreadSanitizer, then under AddressSanitizer with
# UndefinedBehaviorSanitizer, each in a build folder of its own. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
supp=$(pwd)/tests/sanitizers
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$supp/tsan.supp"
export ASAN_OPTIONS="halt_on_error=1 detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"

for sanitizer in thread address,undefined; do
    build=build-${sanitizer%%,*}
    echo "== $sanitizer in $build"
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTEXTOUT_SANITIZE="$sanitizer"
    cmake --build "$build"
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 1200
done
