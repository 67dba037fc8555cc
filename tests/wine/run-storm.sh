#!/usr/bin/env bash
# The Windows program under Wine, on an X server of its own. "storm": 100 quick clicks of each
# button, 2,000 workers; Log.txt holds the 100 Smart clicks' lines, every worker in order, then a
# Smart click adds its 10,010, and the close ends with 0 (on a machine so busy that the workers pile
# up to the program's most threads, or the address space's room, the boxes that say so are
# answered, as in storm300).
# "storm300": the same with 300 clicks of each, 6,000 workers asked for, more than a 32-bit process
# has room for: a click whose threads cannot be made says so in a box, and so does a text box that
# memory has no room for; each box is answered; every worker that started wrote all its lines to
# Log.txt, in order, and a Smart click afterwards adds its 10,010.
# "poststorm": the same 300 clicks of each posted to the form, as automation tools click, which a
# form disabled by a box still takes, and the boxes left up until the workers have ended: never
# more than one box is up at once, and the run ends as storm300 does.
#
#     run-storm.sh storm|storm300|poststorm textout.exe TextBoxProbe.exe CheckLines.exe
set -euo pipefail
path=$1
shift
. "$(dirname "$0")/scenario.sh"

mkdir "$run"
start_program "$run" "$textout"

clicks=100
[ "$path" = storm ] || clicks=300
log=$scratch/run/Log.txt
logged() { grep -c $'\r$' "$log" || true; }
# Each thread of the program's is one of its process: a worker that has ended is gone from there.
threads() { awk '/^Threads:/ { print $2 }' "/proc/$program/status"; }
idle=$(threads)
shown_boxes() { xdotool search --onlyvisible --name '^textout\.exe$' || true; }
# What a failure shows of the run: the program's lines logged and shown, its threads, its boxes.
run_state() {
    echo "Log.txt holds $(logged) lines, the text box $(wine "$probe" lines | tr -d '\r')"
    echo "the program has $(threads) threads, $idle when idle; $(shown_boxes | wc -l) boxes up"
    [ -z "$(shown_boxes)" ] || echo "a box says '$(wine "$probe" box textout.exe | tr -d '\r')'"
}
# A box shown while another is up would be inside that one's loop, a stack frame deeper.
one_box() { [ "$(shown_boxes | wc -l)" -le 1 ] || fail "$(shown_boxes | wc -l) boxes up at once"; }
for caption in "Smart Text Out" "Crazy Text Out"; do
    if [ "$path" = poststorm ]; then
        wine "$probe" post "$caption" "$clicks" || fail "no button '$caption'"
    else
        xdotool mousemove $(position "$caption")
        xdotool click --repeat "$clicks" --delay 5 1
    fi
done
workers_ended() { one_box; [ "$(threads)" -le "$idle" ]; }
wait_for 600 "the workers never all ended" workers_ended
# Once no worker runs, every worker that started has its 1001 lines queued or logged.
all_logged() { check_lines "$check" "$log" --started > /dev/null; }
wait_for 120 "Log.txt never held every line of the workers that started" all_logged
# The boxes' OK is pressed by a message, which waits for a busy window thread: a key typed then
# may be lost. A box may come while another is up, so they are answered until none is left.
boxes=0 told=  # what the last box read said
answered() {
    one_box
    [ -z "$(shown_boxes)" ] && return 0
    said=$(wine "$probe" box textout.exe | tr -d '\r')
    [[ -z "$said" || "$said" == "Cannot create a thread"* || "$said" == "The text box has run out of memory"* ]] ||
        fail "a box says '$said'"
    [ -z "$said" ] || told=$said
    wine "$probe" answer textout.exe || true
    boxes=$((boxes + 1))
    return 1
}
wait_for 120 "the boxes were not answered" answered
before=$(logged)
expected=(--started)
if [ "$path" = storm ]; then
    # The 2,000 workers come within a second or two and mostly end as others start. Only on a
    # machine too busy to run them as they come do they pile up, to the program's most threads
    # at once and to what the address space holds: then the clicks past them, or the text box,
    # say so, as in storm300.
    if [ "$boxes" = 0 ]; then
        [ "$before" = 1001000 ] || fail "Log.txt holds $before lines, not the 100 Smart clicks' 1001000"
        expected=(--clicks 101)
    fi
fi
click "Smart Text Out"
click_logged() { [ "$(logged)" -ge $((before + 10010)) ]; }
wait_for 120 "a Smart click after the storm did not add its 10010 lines to the $before" click_logged
close_program
[ "$(logged)" = $((before + 10010)) ] || fail "Log.txt holds $(logged) lines, not $before and the last click's 10010"
check_lines "$check" "$log" "${expected[@]}" || fail "Log.txt"
echo "passed: $path ($((before / 1001)) Smart workers of $((clicks * 10)) started, boxes answered $boxes times${told:+, the last read saying \"$told\"})"
