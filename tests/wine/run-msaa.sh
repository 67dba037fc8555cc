#!/usr/bin/env bash
# The Windows program under Wine as a screen reader sees it: MsaaClient checks its objects against
# tests/accessibility/objects.txt and presses "Smart Text Out"; this script then waits for the
# whole log, closes the window with Alt+F4 and checks the exit code and every line.
#
#     run-msaa.sh textout.exe MsaaClient.exe CheckLines.exe
set -euo pipefail
textout=$(realpath "$1") client=$(realpath "$2") check=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
start_session 1024x768

mkdir "$scratch/run"
start_program "$scratch/run" "$textout"
wine "$client" "$(winepath -w "$here/../accessibility/objects.txt")" | tr -d '\r' || fail "MSAA"

log=$scratch/run/Log.txt
all_logged() { [ "$(tr -cd '\n' < "$log" | wc -c)" -ge 10010 ]; }
wait_for 120 "Log.txt never held the press's 10010 lines" all_logged
close_program
check_lines "$check" "$log" || fail "Log.txt"
echo "passed: roles, names and focus as in objects.txt; the whole log after the press; exit code 0"
