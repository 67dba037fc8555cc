#!/usr/bin/env bash
# The built program as a screen reader sees it, on an X server, a window manager and a session bus
# of the test's own (the window manager makes the window active, as on a desktop): atspi-client.py checks its objects against objects.txt and presses "Smart Text Out" through
# AT-SPI; this script then checks the whole log.
#
#     run-atspi.sh textout CloseWindow CheckLines
set -euo pipefail
textout=$(realpath "$1") close_window=$(realpath "$2") check=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/toolkit.sh"
scratch=$(mktemp -d)
on_exit 'rm -rf "$scratch"'
start_xvfb
# Nothing of the user's own session: its bus, its settings, its accessibility bus.
export XDG_CONFIG_HOME=$scratch/xdg XDG_DATA_HOME=$scratch/xdg XDG_CACHE_HOME=$scratch/xdg XDG_RUNTIME_DIR=$scratch/run
mkdir -m 700 "$scratch/run" "$scratch/program"
openbox > /dev/null 2>&1 &
on_exit "kill $!"
# A running manager names its check window on the root window.
manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for 30 "the window manager did not start" manager_runs
unset AT_SPI_BUS_ADDRESS
# The buses' own chatter, and the client's warnings, go aside, to be shown if the check fails.
dbus-run-session -- /usr/bin/python3 "$here/atspi-client.py" "$here/objects.txt" "$textout" "$scratch/program" \
    "$close_window" 2> "$scratch/bus.log" || { sed 's/^/bus: /' "$scratch/bus.log"; exit 1; }

log=$scratch/program/Log.txt
"$check" "$log" || fail "Log.txt"
echo "passed: roles, names, focus and Press as in objects.txt; the whole log; exit code 0"
