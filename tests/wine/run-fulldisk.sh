#!/usr/bin/env bash
# The Windows program under Wine, on an X server of its own, with its run folder a small file system
# of its own, nearly full (mounting it takes root; exit code 77, skipped, without): a Smart click's
# lines are all shown and the log keeps whole lines only, a box the form owns and stderr tell of it
# once; with space again, a second click's lines all reach the log, from a line of their own, and
# stderr counts what was lost.
#
#     run-fulldisk.sh textout.exe TextBoxProbe.exe CheckLines.exe
set -euo pipefail
. "$(dirname "$0")/scenario.sh"

mkdir "$run"
on_exit "umount -l '$scratch/run' 2> /dev/null"
"$here/../support/small-disk.sh" "$scratch/run" 1m 16k ||
    { [ $? = 77 ] && echo "skipped: mounting a file system takes root" && exit 77; fail "no full disk"; }
start_program "$run" "$textout"

log=$scratch/run/Log.txt
click "Smart Text Out"
box=$(timeout 60 xdotool search --sync --onlyvisible --name '^textout\.exe$' | head -n 1) || fail "no box told of the full disk"
xdotool windowfocus --sync "$box" key Return
wait_for 300 "the text box never held the first click's 10011 lines" shown 10011
first=$(grep -c $'\r$' "$log" || true)
[ "$first" -lt 10010 ] || fail "the disk never filled up"
rm "$scratch/run/filler"
click "Smart Text Out"
wait_for 300 "the text box never held the second click's lines" shown 20021
close_program
check_lines "$check" "$log" --forms || fail "Log.txt holds a line cut or spliced"
[ "$(grep -c $'\r$' "$log")" = $((first + 10010)) ] || fail "Log.txt holds not the second click's 10010 lines after its $first"
check_lines "$check" "$log" --skip "$first" || fail "the second click's lines in Log.txt"
[ "$(grep -c '^Cannot write to .*Log.txt: ' "$scratch/program.log")" = 1 ] || fail "the full disk not told once on stderr"
grep -q "^$((10010 - first)) lines (.*) could not be written to " "$scratch/program.log" || fail "what was lost not counted"
echo "passed: fulldisk ($first lines of the first click logged)"
