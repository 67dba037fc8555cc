#!/usr/bin/env bash
# The Windows program under Wine driven by the keyboard alone: each row of the table below starts
# the program afresh, presses its keys, and checks which control then has the focus (read from
# outside) and what the keys did. Every run ends with Alt+F4 and exit code 0.
#
#     run-keys.sh textout.exe TextBoxProbe.exe
#
# Keys are xdotool's names; "away" gives the focus to the desktop, "back" clicks the window's
# caption. What a row did: "smart" or "crazy" (lines reach the text box, and Log.txt holds some of
# them, or none), or the text box's exact text when no button was pressed (the caret then before
# "Memo1"). The window is closed
# as soon as the first lines show: a line reaches the text box only after it is in Log.txt, and the
# log is whole once the program has ended.
set -euo pipefail
textout=$(realpath "$1") probe=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
start_session 1024x768

cases=(
    "Tab space                  | Button Smart Text Out default | smart"
    "Tab Return                 | Button Smart Text Out default | smart"
    "Tab Tab Return             | Button Crazy Text Out default | crazy"
    "shift+Tab Return           | Button Crazy Text Out default | crazy"
    "Tab Tab Tab Tab space      | Button Smart Text Out default | smart"
    "shift+Tab shift+Tab space  | Button Smart Text Out default | smart"
    "Escape                     | Edit                          | Memo1"
    "Tab Escape space           | Button Smart Text Out default | smart"
    "Return                     | Edit                          | \r\nMemo1"
    "Tab shift+Tab x            | Edit                          | xMemo1"
    "Tab away back space        | Button Smart Text Out default | smart"
    "shift+Tab away back Return | Button Crazy Text Out default | crazy"
)

probe() { wine "$probe" "$@" | tr -d '\r'; }

focus_is() { [ "$(probe focus)" = "$1" ]; }
focus_is_not() { [ "$(probe focus)" != "$1" ]; }
lines_shown() { [ "$(probe lines)" -gt 1 ]; }

press() {
    case $1 in
        away)
            xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id/ { print $4 }')"
            wait_for 60 "the window stays active with the focus on the desktop" focus_is none ;;
        back)
            xdotool mousemove --window "$window" 100 10 click 1
            wait_for 60 "the window is not active again after a click on its caption" focus_is_not none ;;
        *) xdotool key --clearmodifiers "$1" ;;
    esac
}

for row in "${cases[@]}"; do
    IFS='|' read -r keys focus outcome <<< "$row"
    keys=$(echo $keys) focus=$(echo $focus) outcome=$(echo $outcome)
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
done
