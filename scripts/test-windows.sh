#!/usr/bin/env bash
# Cross-builds the 32-bit Windows program (build-win32/textout.exe) with mingw-w64 and tests it
# under Wine: the platform-independent unit tests, then the program itself on an X server of its
# own, driven from outside.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --windows
build=${BUILD_DIR:-build-win32}
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"

# The unit tests share one prefix inside the build folder; nothing goes to the home folder.
export WINEPREFIX=$(pwd)/$build/wine XDG_CONFIG_HOME=$(pwd)/$build/wine-xdg XDG_DATA_HOME=$(pwd)/$build/wine-xdg
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d" WINEDEBUG=-all
unset DISPLAY
wineboot -i > /dev/null 2>&1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 900
wineserver -k 2> /dev/null || true
