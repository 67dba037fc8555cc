#!/usr/bin/env bash
# The Windows program's command line under Wine: --help, /? and --version show their text in a box
# (a GUI program has no console) and end with 0 once it is answered; a wrong argument shows its one
# line in an error box and ends with 2. None opens the form or touches the Log.txt of the folder it
# runs in.
#
#     run-options.sh textout.exe TextBoxProbe.exe
set -euo pipefail
textout=$(realpath "$1") probe=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
start_session 1024x768

mkdir "$scratch/run"
notes="the user's own notes"
echo "$notes" > "$scratch/run/Log.txt"
# answers ARGUMENT EXIT_CODE TEXT: the box's text starts with TEXT, and Return ends the program
# with EXIT_CODE.
answers() {
    (cd "$scratch/run" && exec wine "$textout" "$1") > "$scratch/program.log" 2>&1 &
    program=$!
    local box
    box=$(timeout 60 xdotool search --sync --onlyvisible --name '^textout$' | head -n 1) || fail "$1: no box"
    local text
    text=$(wine "$probe" box textout | tr -d '\r') || fail "$1: the probe found no box"
    [ "${text#"$3"}" != "$text" ] || fail "$1: the box says '$text', not '$3...'"
    [ -z "$(wine "$probe" lines 2> /dev/null)" ] || fail "$1: the form is open"
    xdotool windowfocus --sync "$box" key --clearmodifiers Return
    local status=0
    wait "$program" || status=$?
    program=
    [ "$status" = "$2" ] || fail "$1: exit code $status, not $2"
    [ "$(cat "$scratch/run/Log.txt")" = "$notes" ] || fail "$1: Log.txt was touched"
    echo "passed: $1"
}
answers --help 0 $'Usage: textout [OPTION]...\n'
answers /? 0 'Usage: textout'
answers --version 0 'textout '
answers --no-such 2 "textout: unknown option '--no-such'"
answers -platform 2 "textout: unknown option '-platform'"
