#!/usr/bin/env bash
# The Windows program under Wine, on an X server of its own: click "Smart Text Out" as a user would,
# wait until the text box holds every line, close the window with Alt+F4, then check the exit code
# and that Log.txt holds the 10,010 lines, CR LF each, every worker in order.
#
#     run-smart.sh textout.exe TextBoxProbe.exe CheckLines.exe
set -euo pipefail
. "$(dirname "$0")/scenario.sh"

start_and_click "Smart Text Out"
wait_for 300 "the text box never held the 10011 lines" shown 10011
echo "all lines shown $(( $(date +%s) - clicked )) s after the click"
close_program
check_lines "$check" "$scratch/run/Log.txt" || fail "Log.txt"
echo "passed: smart"
