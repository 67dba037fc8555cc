#!/usr/bin/env bash
# Cross-builds the 32-bit Windows program (build-win32/textout.exe, the preset windows) with
# mingw-w64 and tests it under Wine: the platform-independent unit tests, the program in-process,
# then the program itself on an X server of its own, driven from outside.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/toolkit.sh

scripts/install-deps.sh --windows
cmake --preset windows
cmake --build --preset windows
build=build-win32  # the preset's folder

# The tests share one prefix inside the build folder, and one X server for the windows of the
# in-process tests. The end-to-end tests make their own of both.
start_xvfb 1280x1024x24  # room for the form, which is kept on the screen
use_wine_prefix "$(pwd)/$build/wine"
ctest --preset windows -j "$(nproc)"
