#!/usr/bin/env bash
# The Windows program under Wine, on an X server of its own: click "Crazy Text Out" as a user would,
# wait until the text box holds every line, close the window with Alt+F4, then check the exit code
# and the text box, read from outside with WM_GETTEXT: "Memo1" and then the 10,010 lines, every
# worker in order. Its scroll bar keeps in step with its view: at the end after the run, scrolled
# by the wheel, and its thumb dragged to the top.
#
#     run-crazy.sh textout.exe TextBoxProbe.exe CheckLines.exe
set -euo pipefail
. "$(dirname "$0")/scenario.sh"

start_and_click "Crazy Text Out"
wait_for 300 "the text box never held the 10011 lines" shown 10011
echo "all lines shown $(( $(date +%s) - clicked )) s after the click"

wine "$probe" text "$scratch/textbox.txt"
# scrolled TEST: waits until the view passes TEST (on $first), then checks the bar shows it
view_passes() {
    read -r first lines pos page max x y top < <(wine "$probe" scroll | tr -d '\r') || fail "no scroll bar in the text box"
    eval "$1"
}
scrolled() {
    wait_for 10 "the view did not scroll ($1)" view_passes "$1"
    [ "$pos" = "$first" ] && [ "$max" = $((lines - 1)) ] ||
        fail "the scroll bar shows $pos of 0-$max, the view line $first of $lines"
}
scrolled '[ $((first + page)) -ge "$lines" ]'
end=$first
# The wheel turns for the window with the focus: the click left that on the button.
xdotool mousemove $((x - 100)) $((top + 40)) click 1 sleep 0.2 click --repeat 3 --delay 50 4
scrolled '[ "$first" -lt "$end" ]'
xdotool mousemove "$x" "$y" mousedown 1 mousemove "$x" $((top + 1)) mousemove "$x" "$top" mouseup 1
scrolled '[ "$first" = 0 ]'

close_program
[ "$(head -c 7 "$scratch/textbox.txt")" = "$(printf 'Memo1\r\n')" ] || fail "the text box does not start with Memo1"
printf '\r\n' >> "$scratch/textbox.txt"
check_lines "$check" "$scratch/textbox.txt" --skip 1 || fail "the text box"
echo "passed: crazy"
