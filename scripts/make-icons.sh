#!/usr/bin/env bash
# Makes the program's icons from app/icons/textout.svg: PNGs of the usual sizes for Linux desktops
# and textout.ico (16 to 256 pixels) for the Windows build. The outputs are committed, so building
# needs none of these tools; run this again after changing the drawing.
#
# Needs rsvg-convert (Debian: librsvg2-bin) and icotool (Debian: icoutils).
set -euo pipefail
cd "$(dirname "$0")/../app/icons"

for tool in rsvg-convert icotool; do
    command -v "$tool" > /dev/null || { echo "make-icons.sh: $tool is missing (apt-get install librsvg2-bin icoutils)" >&2; exit 1; }
done

for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" textout.svg -o "textout-$size.png"
done
# The 256-pixel image goes in as PNG, as Windows expects of that size; the small ones as bitmaps.
icotool -c -o textout.ico textout-16.png textout-24.png textout-32.png textout-48.png -r textout-256.png
