#!/usr/bin/env bash
# Installs what is missing, builds, and opens the program. It writes Log.txt into the folder it is
# started from.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target textout
textout=$(pwd)/$build/textout
cd "$here"
exec "$textout"
