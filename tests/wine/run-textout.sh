#!/usr/bin/env bash
# The Windows program under Wine, on an X server of its own: click one button as a user would,
# wait until the text box holds every line, close the window with Alt+F4, then check the exit code
# and what the run left. "smart": Log.txt holds the 10,010 lines, CR LF each, every worker in order.
# "crazy": the text box, read from outside with WM_GETTEXT, holds "Memo1" and then the same lines,
# and its scroll bar keeps in step with its view: at the end after the run, scrolled by the wheel,
# and its thumb dragged to the top.
# "session": the session ends mid "Smart Text Out" run; the program ends with 0 and Log.txt holds
# whole lines, each worker's in order. "storm": 100 quick clicks of each button, 2,000 workers;
# Log.txt holds the 100 Smart clicks' lines, every worker in order, then a Smart click adds its
# 10,010, and the close ends with 0 (on a machine so busy that the workers pile up to the program's
# most threads, or the address space's room, the boxes that say so are answered, as in storm300).
# "storm300": the same with 300 clicks of each, 6,000 workers asked for, more than a 32-bit process
# has room for: a click whose threads cannot be made says so in a box, and so does a text box that
# memory has no room for; each box is answered; every worker that started wrote all its lines to
# Log.txt, in order, and a Smart click afterwards adds its 10,010.
# "poststorm": the same 300 clicks of each posted to the form, as automation tools click, which a
# form disabled by a box still takes, and the boxes left up until the workers have ended: never
# more than one box is up at once, and the run ends as storm300 does.
# "overflow", "access": the window's thread faults mid "Smart Text Out" run (its stack overflows,
# it writes to nowhere): the program ends at once,
# one line on stderr saying why, an exit code other than 0, and Log.txt holds whole lines.
# "unicode": run in a folder named with é, Ω and an emoji, where Log.txt is a folder: the box and
# stderr name the log's path as the system does.
# "fulldisk": the run folder is a small file system of its own, nearly full (mounting it takes root;
# exit code 77, skipped, without): a Smart click's lines are all shown and the log keeps whole lines
# only, a box the form owns and stderr tell of it once; with space again, a second click's lines
# all reach the log, from a line of their own, and stderr counts what was lost.
#
#     run-textout.sh smart|crazy|session|storm|storm300|poststorm|overflow|access|unicode|fulldisk textout.exe TextBoxProbe.exe CheckLines.exe
set -euo pipefail
path=$1 textout=$(realpath "$2") probe=$(realpath "$3") check=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
start_session 1024x768

run=$scratch/run
[ "$path" = unicode ] && run="$scratch/café-Ω-🙂"
mkdir "$run"
if [ "$path" = fulldisk ]; then
    on_exit "umount -l '$scratch/run' 2> /dev/null"
    "$here/../support/small-disk.sh" "$scratch/run" 1m 16k ||
        { [ $? = 77 ] && echo "skipped: mounting a file system takes root" && exit 77; fail "no full disk"; }
fi
[ "$path" = unicode ] && mkdir "$run/Log.txt"
start_program "$run" "$textout"

# position CAPTION: the screen position of the button's middle
position() {
    local at
    at=$(wine "$probe" buttons | tr -d '\r' | awk -v c="$1" 'index($0, c) == 1 { print $(NF - 1), $NF }')
    [ -n "$at" ] || fail "no button '$1'"
    echo "$at"
}

if [ "$path" = unicode ]; then
    told="Cannot open $(winepath -w "$run")\\Log.txt: "
    box=$(timeout 60 xdotool search --sync --onlyvisible --name '^textout\.exe$' | head -n 1) || fail "no box told of the log"
    said=$(wine "$probe" box textout.exe | tr -d '\r')
    [ "${said#"$told"}" != "$said" ] || fail "the box says '$said', not '$told...'"
    grep -qF "$told" "$scratch/program.log" || fail "stderr does not say '$told...'"
    wine "$probe" answer textout.exe
    close_program
    echo "passed: $path"
    exit 0
fi

if [ "$path" = overflow ] || [ "$path" = access ]; then
    xdotool mousemove $(position "Smart Text Out") click 1
    some_shown() { [ "$(wine "$probe" lines | tr -d '\r')" -gt 1000 ]; }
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
    exit 0
fi

if [ "$path" = storm ] || [ "$path" = storm300 ] || [ "$path" = poststorm ]; then
    clicks=100
    [ "$path" = storm ] || clicks=300
    log=$scratch/run/Log.txt
    logged() { grep -c $'\r$' "$log" || true; }
    # Each thread of the program's is one of its process: a worker that has ended is gone from there.
    threads() { awk '/^Threads:/ { print $2 }' "/proc/$program/status"; }
    idle=$(threads)
    shown_boxes() { xdotool search --onlyvisible --name '^textout\.exe$' || true; }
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
    xdotool mousemove $(position "Smart Text Out") click 1
    click_logged() { [ "$(logged)" -ge $((before + 10010)) ]; }
    wait_for 120 "a Smart click after the storm did not add its 10010 lines to the $before" click_logged
    close_program
    [ "$(logged)" = $((before + 10010)) ] || fail "Log.txt holds $(logged) lines, not $before and the last click's 10010"
    check_lines "$check" "$log" "${expected[@]}" || fail "Log.txt"
    echo "passed: $path ($((before / 1001)) Smart workers of $((clicks * 10)) started, boxes answered $boxes times${told:+, the last read saying \"$told\"})"
    exit 0
fi

# shown COUNT: whether the text box holds COUNT lines
shown() { [ "$(wine "$probe" lines | tr -d '\r')" = "$1" ]; }

if [ "$path" = fulldisk ]; then
    log=$scratch/run/Log.txt
    xdotool mousemove $(position "Smart Text Out") click 1
    box=$(timeout 60 xdotool search --sync --onlyvisible --name '^textout\.exe$' | head -n 1) || fail "no box told of the full disk"
    xdotool windowfocus --sync "$box" key Return
    wait_for 300 "the text box never held the first click's 10011 lines" shown 10011
    first=$(grep -c $'\r$' "$log" || true)
    [ "$first" -lt 10010 ] || fail "the disk never filled up"
    rm "$scratch/run/filler"
    xdotool mousemove $(position "Smart Text Out") click 1
    wait_for 300 "the text box never held the second click's lines" shown 20021
    close_program
    check_lines "$check" "$log" --forms || fail "Log.txt holds a line cut or spliced"
    [ "$(grep -c $'\r$' "$log")" = $((first + 10010)) ] || fail "Log.txt holds not the second click's 10010 lines after its $first"
    check_lines "$check" "$log" --skip "$first" || fail "the second click's lines in Log.txt"
    [ "$(grep -c '^Cannot write to .*Log.txt: ' "$scratch/program.log")" = 1 ] || fail "the full disk not told once on stderr"
    grep -q "^$((10010 - first)) lines (.*) could not be written to " "$scratch/program.log" || fail "what was lost not counted"
    echo "passed: $path ($first lines of the first click logged)"
    exit 0
fi

caption="Smart Text Out"
[ "$path" = crazy ] && caption="Crazy Text Out"
start=$(date +%s)
xdotool mousemove $(position "$caption") click 1

if [ "$path" = session ]; then
    some_shown() { [ "$(wine "$probe" lines | tr -d '\r')" -gt 1000 ]; }
    wait_for 60 "the text box never held 1000 lines" some_shown
    wineboot --end-session
    wait_for 30 "the program did not end with the session" program_ended
    status=0
    wait "$program" || status=$?
    program=
    [ "$status" = 0 ] || fail "exit code $status"
    check_lines "$check" "$scratch/run/Log.txt" --partial || fail "Log.txt"
    echo "passed: $path"
    exit 0
fi

wait_for 300 "the text box never held the 10011 lines" shown 10011
echo "all lines shown $(( $(date +%s) - start )) s after the click"

if [ "$path" = crazy ]; then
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
fi

close_program

if [ "$path" = smart ]; then
    check_lines "$check" "$scratch/run/Log.txt" || fail "Log.txt"
else
    [ "$(head -c 7 "$scratch/textbox.txt")" = "$(printf 'Memo1\r\n')" ] || fail "the text box does not start with Memo1"
    printf '\r\n' >> "$scratch/textbox.txt"
    check_lines "$check" "$scratch/textbox.txt" --skip 1 || fail "the text box"
fi
echo "passed: $path"
