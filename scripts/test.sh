#!/usr/bin/env bash
# Installs what is missing, builds (the preset default, in build/), and runs every test. Arguments
# go to the configure step, e.g. -DTEXTOUT_WERROR=OFF.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default "$@"
cmake --build --preset default
ctest --preset default -j "$(nproc)"
