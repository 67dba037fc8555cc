#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, those that are missing only.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    googletest
    qt6-base-dev fonts-dejavu-core
    xvfb xdotool xclip x11-utils libx11-dev openbox
    dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
    mount e2fsprogs
)

# With --bench, also what the benchmarks need; with --windows, the cross compiler and Wine; with
# --package, what makes and checks the Debian package and the Windows zip (the cross build too);
# with --screenshots, the cross build and what takes pictures of the screen (scripts/screenshots.sh).
# Wine's own fonts come only as a recommendation, left out here: without them the form's
# "MS Sans Serif" is drawn in DejaVu Sans, each line of the text box costs a fifth more, and the
# window's caption buttons show no glyphs.
case "${1:-}" in
    --bench) packages+=(libbenchmark-dev libspdlog-dev gnuplot-nox) ;;
    --windows | --package | --screenshots)
        dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
        packages+=(g++-mingw-w64-i686 wine wine32 fonts-wine)
        if [ "$1" = --package ]; then packages+=(dpkg-dev file lintian desktop-file-utils appstream); fi
        if [ "$1" = --screenshots ]; then packages+=(x11-apps netpbm); fi ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
