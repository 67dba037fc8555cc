#!/usr/bin/env bash
# Makes the README's two screenshots from the real programs, each on an X server of its own:
#
#     docs/screenshot.png           the Linux program, framed by a window manager (openbox), after
#                                   a "Smart Text Out" run
#     docs/screenshot-windows.png   the Windows program under Wine, which draws its own frame, mid
#                                   "Crazy Text Out"; Wine's own fonts (fonts-wine) draw the form's
#                                   "MS Sans Serif" and the glyphs of its caption buttons
#
# Each shot is the whole window, frame and caption included, cut from the screen.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/toolkit.sh

scripts/install-deps.sh --screenshots
cmake --preset default > /dev/null
cmake --build --preset default --target textout DesignedForm
cmake --preset windows > /dev/null
cmake --build --preset windows --target textout TextBoxProbe
root=$(pwd)
scratch=$(mktemp -d)
on_exit "rm -rf '$scratch'"
export XDG_CONFIG_HOME=$scratch/xdg XDG_DATA_HOME=$scratch/xdg XDG_CACHE_HOME=$scratch/xdg

# wait_for SECONDS WHAT COMMAND...: polls COMMAND until it succeeds, failing after SECONDS.
wait_for() {
    local deadline=$(( $(date +%s) + $1 )) what=$2
    shift 2
    until "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || { echo "FAILED: $what" >&2; exit 1; }
        sleep 0.1
    done
}
# shoot LEFT TOP WIDTH HEIGHT FILE: that part of the screen, as a PNG.
shoot() {
    xwd -root -silent | xwdtopnm 2> /dev/null | pnmcut -left "$1" -top "$2" -width "$3" -height "$4" | pnmtopng > "$5"
    echo "made $5 (${3}x$4)"
}
# window_rect WINDOW: the window's place on the screen and its size, "LEFT TOP WIDTH HEIGHT", with
# the frame its window manager draws around it, if any.
window_rect() {
    local left=0 right=0 top=0 bottom=0
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | tr -dc '0-9 ' | xargs) || true
    xwininfo -id "$1" | awk -v l="${left:-0}" -v r="${right:-0}" -v t="${top:-0}" -v b="${bottom:-0}" '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
        END { print x - l, y - t, w + l + r, h + t + b }'
}
log_lines() { [ -f "$1" ] && [ "$(grep -c $'\r$' "$1")" -ge "$2" ]; }

echo "== the Linux program"
start_xvfb 1024x768x24
openbox > /dev/null 2>&1 &
on_exit "kill $! 2> /dev/null"
wait_for 30 "openbox did not start" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
mkdir "$scratch/linux"
(cd "$scratch/linux" && exec "$root/build/textout") > /dev/null 2>&1 &
on_exit "kill $! 2> /dev/null"
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
# The middle of "Smart Text Out", where the form's resource puts it.
xdotool mousemove --window "$window" $("$root/build/tests/DesignedForm" --middle Button2) click 1
wait_for 120 "the log never held the run's lines" log_lines "$scratch/linux/Log.txt" 10010
xdotool mousemove 1000 700  # the pointer off the buttons, which would show it
sleep 1                     # the text box's last addition, and the buttons' look, drawn
shoot $(window_rect "$window") docs/screenshot.png

echo "== the Windows program under Wine"
start_xvfb 1024x768x24
use_wine_prefix "$scratch"  # with Wine's own fonts, which draw the caption buttons
mkdir "$scratch/windows"
(cd "$scratch/windows" && exec wine "$root/build-win32/textout.exe") > /dev/null 2>&1 &
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
probe=$root/build-win32/tests/TextBoxProbe.exe
crazy=$(wine "$probe" buttons | tr -d '\r' | awk 'index($0, "Crazy Text Out") == 1 { print $(NF - 1), $NF }')
xdotool mousemove $crazy click 1
mid_run() { [ "$(wine "$probe" lines | tr -d '\r')" -gt 3000 ]; }
wait_for 120 "the text box never filled" mid_run
xdotool mousemove 1000 700
shoot $(window_rect "$window") docs/screenshot-windows.png
