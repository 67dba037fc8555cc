#!/usr/bin/env bash
# The Windows program under Wine, on an X server of its own: the session ends mid "Smart Text Out"
# run; the program ends with 0 and Log.txt holds whole lines, each worker's in order.
#
#     run-session-end.sh textout.exe TextBoxProbe.exe CheckLines.exe
set -euo pipefail
. "$(dirname "$0")/scenario.sh"

start_and_click "Smart Text Out"
wait_for 60 "the text box never held 1000 lines" some_shown
wineboot --end-session
wait_for 30 "the program did not end with the session" program_ended
status=0
wait "$program" || status=$?
program=
[ "$status" = 0 ] || fail "exit code $status"
check_lines "$check" "$scratch/run/Log.txt" --partial || fail "Log.txt"
echo "passed: session"
