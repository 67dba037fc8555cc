#!/usr/bin/env bash
# The Windows program under Wine, on an X server of its own: the window's thread faults mid "Smart
# Text Out" run, its stack overflowing ("overflow") or writing to nowhere ("access"): the program
# ends at once, one line on stderr saying why, an exit code other than 0, and Log.txt holds whole
# lines.
#
#     run-fault.sh overflow|access textout.exe TextBoxProbe.exe CheckLines.exe
set -euo pipefail
path=$1
shift
. "$(dirname "$0")/scenario.sh"

start_and_click "Smart Text Out"
wait_for 60 "the text box never held 1000 lines" some_shown
wine "$probe" fault "$path" || fail "the probe could not reach the window's thread"
wait_for 30 "the program did not end when its window's thread faulted" program_ended
status=0
wait "$program" || status=$?
program=
[ "$status" != 0 ] || fail "exit code 0"
why="an access violation"
[ "$path" = overflow ] && why="a stack overflow"
grep -qF "The window's thread ended by $why; the program ends" "$scratch/program.log" || fail "stderr does not say why"
check_lines "$check" "$run/Log.txt" --partial || fail "Log.txt"
echo "passed: $path (exit code $status)"
