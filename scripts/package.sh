#!/usr/bin/env bash
# Installs what making the package needs, then makes it, building the program and what the package
# holds but no test: the Debian package build-release/textout_<version>_amd64.deb, or with
# --windows the Windows zip build-win32/textout-<version>-win32.zip (cross-built). Other arguments
# go to the configure step.
#
# The packages are reproducible: one commit gives the same bytes in any folder. Their files' times
# are the commit's (SOURCE_DATE_EPOCH, unless it is set already), and the presets build them with
# TEXTOUT_DISTRIBUTION_BUILD.
#
#     scripts/package.sh [--windows] [cmake arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --package
if [ "${1:-}" = --windows ]; then
    shift
    preset=windows build=build-win32 generator=ZIP
else
    preset=release build=build-release generator=DEB
fi
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct) ||
        { echo "SOURCE_DATE_EPOCH is unset and this is no git checkout to take it from" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
cmake --preset "$preset" "$@" > /dev/null
cmake --build --preset "$preset" --target package_contents
rm -f "$build"/textout[-_]*.deb "$build"/textout-*.zip
(cd "$build" && cpack -G "$generator")
