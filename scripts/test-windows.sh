#!/usr/bin/env bash
# Cross-builds the 32-bit Windows program (build-win32/textout.exe, the preset windows) with
# mingw-w64 and tests it under Wine: the platform-independent unit tests, the program in-process,
# then the program itself on an X server of its own, driven from outside.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/xvfb.sh

scripts/install-deps.sh --windows
cmake --preset windows
cmake --build --preset windows
build=build-win32  # the preset's folder

# The tests share one prefix inside the build folder, and one X server for the windows of the
# in-process tests; the prefix is made with the server up (a Wine session begun without one shows no
# windows). Nothing goes to the home folder. The end-to-end tests make their own of both.
export WINEPREFIX=$(pwd)/$build/wine XDG_CONFIG_HOME=$(pwd)/$build/wine-xdg XDG_DATA_HOME=$(pwd)/$build/wine-xdg
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d" WINEDEBUG=-all
start_xvfb 1280x1024x24  # room for the form, which is kept on the screen
on_exit "wineserver -k 2> /dev/null"
wineboot -i > /dev/null 2>&1
ctest --preset windows -j "$(nproc)"
