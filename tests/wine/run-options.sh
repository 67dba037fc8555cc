#!/usr/bin/env bash
# The Windows program's command line under Wine: --help, /? and --version show their text in a box
# (a GUI program has no console) and end with 0 once it is answered, the first of them winning over
# what else is there; neither opens the form or touches the Log.txt of the folder it runs in. Any
# other argument is ignored: started with a file's path, as Explorer starts a program that a file
# is dropped on, or with a shortcut's arguments, it shows its window and no box, empties Log.txt
# as it always does, and ends with 0 after Alt+F4.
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
echo "$notes" > "$scratch/run/My notes.txt"
dropped=$(winepath -w "$scratch/run/My notes.txt")

# answers EXIT_CODE TEXT ARGUMENT...: the box's text starts with TEXT, and Return ends the program
# with EXIT_CODE.
answers() {
    local code=$1 told=$2
    shift 2
    (cd "$scratch/run" && exec wine "$textout" "$@") > "$scratch/program.log" 2>&1 &
    program=$!
    local box
    box=$(timeout 60 xdotool search --sync --onlyvisible --name '^textout$' | head -n 1) || fail "$*: no box"
    local text
    text=$(wine "$probe" box textout | tr -d '\r') || fail "$*: the probe found no box"
    [ "${text#"$told"}" != "$text" ] || fail "$*: the box says '$text', not '$told...'"
    [ -z "$(wine "$probe" lines 2> /dev/null)" ] || fail "$*: the form is open"
    xdotool windowfocus --sync "$box" key --clearmodifiers Return
    local status=0
    wait "$program" || status=$?
    program=
    [ "$status" = "$code" ] || fail "$*: exit code $status, not $code"
    [ "$(cat "$scratch/run/Log.txt")" = "$notes" ] || fail "$*: Log.txt was touched"
    echo "passed: $*"
}
help=$'Usage: textout [OPTION]...\nShows two ways of getting text from many worker threads into one text box.\n'
answers 0 "${help}Creates Log.txt, or empties it, in the folder it is started in."$'\n' --help
answers 0 'Usage: textout' /?
answers 0 'textout ' --version
answers 0 'textout ' "$dropped" --version

# form_or_box: whether the form ($window) or a box of the program's ($box) shows
form_or_box() {
    window=$(xdotool search --onlyvisible --name '^Form1$' 2> /dev/null | head -n 1 || true)
    box=$(xdotool search --onlyvisible --name '^textout' 2> /dev/null | head -n 1 || true)
    [ -n "$window$box" ]
}
# starts ARGUMENT...: the program runs as without them.
starts() {
    (cd "$scratch/run" && exec wine "$textout" "$@") > "$scratch/program.log" 2>&1 &
    program=$!
    wait_for 60 "$*: neither the form nor a box showed" form_or_box
    [ -z "$box" ] || fail "$*: a box says '$(wine "$probe" box textout | tr -d '\r')'"
    [ ! -s "$scratch/run/Log.txt" ] || fail "$*: Log.txt was not emptied"
    form_or_box
    [ -z "$box" ] || fail "$*: a box showed beside the form"
    close_program
    [ "$(cat "$scratch/run/My notes.txt")" = "$notes" ] || fail "$*: the file named was touched"
    echo "$notes" > "$scratch/run/Log.txt"
    echo "passed: starts with $*"
}
starts "$dropped"
starts --no-such -h
