#!/usr/bin/env bash
# Installs what is missing, builds (the preset default, in build/), and opens the program. It
# writes Log.txt into the folder it is started from.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default > /dev/null
cmake --build --preset default --target textout
textout=$(pwd)/build/textout
cd "$here"
exec "$textout"
