# Sourced by the scripts that run one scenario of the Windows program under Wine each (run-smart.sh,
# run-crazy.sh, run-flood.sh, run-session-end.sh, run-storm.sh, run-fault.sh, run-unicode.sh,
# run-fulldisk.sh).
# A script that takes a word of its own first shifts it away before it sources this; the arguments
# left are
#
#     textout.exe TextBoxProbe.exe CheckLines.exe
#
# kept as $textout, $probe and $check. It sources session.sh and starts the session on a screen of
# 1024 x 768; the run folder $run (in the scratch folder) is the script's to make and to start the
# program in, or start_and_click's where nothing goes in it first. Then:
#
#     position CAPTION   the screen position of the button's middle
#     click CAPTION      a click of the mouse there
#     start_and_click CAPTION
#                        makes $run, starts the program there, and clicks the button; $clicked
#                        keeps the second it was clicked (date +%s)
#     shown COUNT        whether the text box holds COUNT lines
#     some_shown         whether the text box holds more than 1000 lines
textout=$(realpath "$1") probe=$(realpath "$2") check=$(realpath "$3")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/session.sh"
start_session 1024x768
run=$scratch/run

position() {
    local at
    at=$(wine "$probe" buttons | tr -d '\r' | awk -v c="$1" 'index($0, c) == 1 { print $(NF - 1), $NF }')
    [ -n "$at" ] || fail "no button '$1'"
    echo "$at"
}

click() {
    local at
    at=$(position "$1") || fail "no button '$1'"
    xdotool mousemove $at click 1
}

start_and_click() {
    mkdir "$run"
    start_program "$run" "$textout"
    clicked=$(date +%s)
    click "$1"
}

shown() { [ "$(wine "$probe" lines | tr -d '\r')" = "$1" ]; }

some_shown() { [ "$(wine "$probe" lines | tr -d '\r')" -gt 1000 ]; }
