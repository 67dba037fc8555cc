#!/usr/bin/env bash
# The Windows program under Wine, on an X server of its own: click "Crazy Text Out", then flood the
# text box with mouse moves, posted as fast as they go and again whenever the thread's queue is
# full, while the run goes. The box grows during the flood, not only after it, then holds "Memo1"
# and the 10,010 lines, every worker in order, and Alt+F4 ends the program with 0.
# The moves are posted: those the X pointer brings, Wine merges and takes in between other work,
# so they never hold the loop for long however fast they come.
#
#     run-flood.sh textout.exe TextBoxProbe.exe CheckLines.exe
set -euo pipefail
. "$(dirname "$0")/scenario.sh"

start_and_click "Crazy Text Out"
wine "$probe" flood &
flood=$!
on_exit "kill $flood 2> /dev/null"
# The box's line counts as they change while the flood lasts, until it holds every line.
counts=() count=
grown() {
    local last=$count
    count=$(wine "$probe" lines | tr -d '\r')
    [ "$count" = "$last" ] || counts+=("$count")
    [ "$count" = 10011 ]
}
wait_for 300 "the text box never held the 10011 lines" grown
kill "$flood"
echo "all lines shown $(( $(date +%s) - clicked )) s after the click; the counts seen: ${counts[*]}"
[ "${#counts[@]}" -ge 3 ] || fail "the text box did not grow during the flood: ${counts[*]} lines"

wine "$probe" text "$scratch/textbox.txt"
close_program
[ "$(head -c 7 "$scratch/textbox.txt")" = "$(printf 'Memo1\r\n')" ] || fail "the text box does not start with Memo1"
printf '\r\n' >> "$scratch/textbox.txt"
check_lines "$check" "$scratch/textbox.txt" --skip 1 || fail "the text box"
echo "passed: flood"
