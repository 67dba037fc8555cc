#!/usr/bin/env bash
# Installs what making the package needs, then makes it, building the program and what the package
# holds but no test: the Debian package build-release/textout_<version>_amd64.deb, or with
# --windows the Windows zip build-win32/textout-<version>-win32.zip (cross-built).
#
#     scripts/package.sh [--windows]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --package
if [ "${1:-}" = --windows ]; then
    preset=windows build=build-win32 generator=ZIP
else
    preset=release build=build-release generator=DEB
fi
cmake --preset "$preset" > /dev/null
cmake --build --preset "$preset" --target package_contents
(cd "$build" && cpack -G "$generator")
