#!/usr/bin/env bash
# Installs what is missing, builds (the preset default, in build/), and runs every test. Arguments
# go to the configure step, e.g. -DTEXTOUT_WERROR=OFF. What the configure step and the build print
# is kept aside and shown only when one of them fails, so that a run prints ctest's lines alone.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
built=$(mktemp)
trap 'rm -f "$built"' EXIT
if ! { cmake --preset default "$@" && cmake --build --preset default; } > "$built" 2>&1; then
    cat "$built"
    exit 1
fi
ctest --preset default -j "$(nproc)"
