#!/usr/bin/env bash
# The Windows program under Wine, on an X server of its own, run in a folder named with é, Ω and an
# emoji, where Log.txt is a folder: the box and stderr name the log's path as the system does.
#
#     run-unicode.sh textout.exe TextBoxProbe.exe CheckLines.exe
set -euo pipefail
. "$(dirname "$0")/scenario.sh"

run="$scratch/café-Ω-🙂"
mkdir "$run"
mkdir "$run/Log.txt"
start_program "$run" "$textout"
told="Cannot open $(winepath -w "$run")\\Log.txt: "
box=$(timeout 60 xdotool search --sync --onlyvisible --name '^textout\.exe$' | head -n 1) || fail "no box told of the log"
said=$(wine "$probe" box textout.exe | tr -d '\r')
[ "${said#"$told"}" != "$said" ] || fail "the box says '$said', not '$told...'"
grep -qF "$told" "$scratch/program.log" || fail "stderr does not say '$told...'"
wine "$probe" answer textout.exe
close_program
echo "passed: unicode"
