#!/usr/bin/env bash
# The Windows program under Wine driven by the keyboard alone: each row of tests/keys.txt, the table
# the Linux build's key test reads too, starts the program afresh, presses its keys, and checks which
# control then has the focus (read from outside) and what the keys did: a button pressed (lines
# reach the text box, and Log.txt holds some of them, or none), or the text box's exact text when
# none was (the caret then before "Memo1"). Every run ends with Alt+F4 and exit code 0. The window
# is closed as soon as the first lines show: a line reaches the text box only after it is in
# Log.txt, and the log is whole once the program has ended.
#
#     run-keys.sh textout.exe TextBoxProbe.exe
set -euo pipefail
textout=$(realpath "$1") probe=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
start_session 1024x768


probe() { wine "$probe" "$@" | tr -d '\r'; }

focus_is() { [ "$(probe focus)" = "$1" ]; }
focus_is_not() { [ "$(probe focus)" != "$1" ]; }
focus_on_a_button() { case $(probe focus) in Button*) ;; *) false ;; esac; }
lines_shown() { [ "$(probe lines)" -gt 1 ]; }

press() {
    case $1 in
        away)
            # The keys before move the focus to a button. The program reads a key only when it
            # asks for its next message; one it has not read when its window goes inactive finds
            # no control with the focus, so the button must show the focus first.
            wait_for 60 "no button has the focus before the window goes inactive" focus_on_a_button
            xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id/ { print $4 }')"
            wait_for 60 "the window stays active with the focus on the desktop" focus_is none ;;
        back)
            xdotool mousemove --window "$window" 100 10 click 1
            wait_for 60 "the window is not active again after a click on its caption" focus_is_not none ;;
        *) xdotool key --clearmodifiers "$1" ;;
    esac
}

# The focus a row leaves follows from what it does.
while IFS='|' read -r name keys outcome; do
    keys=$(echo $keys) outcome=$(echo $outcome)
    case $outcome in
        smart) focus="Button Smart Text Out default" ;;
        crazy) focus="Button Crazy Text Out default" ;;
        *) focus=Edit outcome=${outcome//\\n/\\r\\n} ;;  # the text box's line break is CR LF
    esac
    run=$scratch/run-$(echo "$keys" | tr ' +' '_-')
    mkdir "$run"
    start_program "$run" "$textout"
    wait_for 60 "$keys: the text box has not the focus at start" focus_is Edit
    xdotool windowfocus --sync "$window"
    for key in $keys; do press "$key"; done
    wait_for 60 "$keys: the focus is on '$(probe focus)', not '$focus'" focus_is "$focus"

    case $outcome in
        smart | crazy) wait_for 60 "$keys: no button was pressed" lines_shown ;;
        *)
            # Nothing else is to happen. A key typed after the case's own, which lands before
            # "Memo1" where the caret then is, shows once it is in that the program has handled
            # them all: what they wrongly did is there by then.
            xdotool key --clearmodifiers z
            expected=$(printf "${outcome/Memo1/zMemo1}")
            text_is_expected() { probe text "$run/textbox.txt" && [ "$(cat "$run/textbox.txt")" = "$expected" ]; }
            wait_for 60 "$keys: the text box never held '$outcome' with the z typed after" text_is_expected ;;
    esac
    close_program
    logged=$(tr -cd '\n' < "$run/Log.txt" | wc -c)
    if [ "$outcome" = smart ]; then
        [ "$logged" -gt 0 ] || fail "$keys: Log.txt is empty: Crazy Text Out was pressed"
    else
        [ "$logged" = 0 ] || fail "$keys: Log.txt holds $logged lines: Smart Text Out was pressed"
    fi
    echo "passed: $keys -> focus $focus, $outcome"
done < <(grep -v -e '^#' -e '^$' "$here/../keys.txt")
