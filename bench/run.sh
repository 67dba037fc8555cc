#!/usr/bin/env bash
# Builds in release mode and measures both paths, the peer and the limit, five runs each, on the
# toolkit's offscreen platform and, with an X server of its own, on X11; then cross-builds the
# Windows program and measures its paths and the limit under Wine, on the same X server with a
# prefix of the run's own. The limit is the direct path's per-line synchronous hand-off to the
# window's thread without the text box: what a hand-off alone costs. Prints a Markdown table,
# writes bench/results/lines-over-time.png, and ends with one line of the headline figures.
#
# Some paths run again on a busy machine, with a load of the bench's own: one busy process a core,
# started before each round of those runs and stopped after it, the floor measured under the same
# load ("xcb-busy", "wine-busy"). To keep the bench short, as a busy round holds every core while
# it lasts, only the paths a load has been seen to move run there: the direct path, whose every
# line waits for the window's thread, and under Wine ten Smart clicks, whose pass sizing slow
# passes once threw off. Ten Crazy clicks under Wine are left out too: busy, a run would take some
# half a minute, near the cutoff. Under Wine it also measures the bare text box: the system's EDIT
# control, in a window like the program's, taking the lines of ten clicks in one put
# (bench/BoxFloor.cpp), what the control costs without the program around it.
#
# It also says how long it took and the load average it found at the start of each round.
#
# RUNS (5) runs each; WINE_RUNS (RUNS) under Wine, where a run taking longer than WINE_TIMEOUT
# (60) seconds counts as nan and the scenario's later runs are skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/toolkit.sh

scripts/install-deps.sh --bench
scripts/install-deps.sh --windows
build=build-bench win_build=build-win32-bench  # the folders of the presets bench and windows-bench
for preset in bench windows-bench; do
    cmake --preset $preset > /dev/null
    cmake --build --preset $preset > /dev/null
done
bench=$(realpath "$build/bench/textout_pathbench")
win_bench=$(realpath "$win_build/bench/textout_pathbench.exe")
win_box_floor=$(realpath "$win_build/bench/textout_boxfloor.exe")
here=$(pwd)
out=bench/results
mkdir -p "$out"
rm -f "$out"/timeline-*.csv
raw=$(mktemp)
scratch=$(mktemp -d)
runs=${RUNS:-5}
wine_runs=${WINE_RUNS:-$runs}
wine_timeout=${WINE_TIMEOUT:-60}
scenarios="floor idle smart crazy smart10 crazy10 limit limit10"

on_exit 'rm -rf "$raw" "$scratch"'
# The machine's own load (one-minute average) at the start of each round, before any of the bench's.
sample_load() { cut -d' ' -f1 /proc/loadavg >> "$scratch/load"; }
# A private X server for the X11 figures and for Wine.
start_xvfb

# The busy machine: a process spinning on each core, until stop_load.
load=()
start_load() {
    for ((c = 0; c < $(nproc); c++)); do
        bash -c 'while :; do :; done' &
        load+=($!)
    done
}
stop_load() {
    [ ${#load[@]} -gt 0 ] || return 0
    kill "${load[@]}" 2> /dev/null || true
    wait "${load[@]}" 2> /dev/null || true
    load=()
}
on_exit stop_load

measure() {  # platform "scenario..." environment...
    local platform=$1 which=$2; shift 2
    for ((i = 0; i < runs; i++)); do
        sample_load
        [[ $platform == *-busy ]] && start_load
        for scenario in $which; do
            timeline=/dev/null
            [ "$i" = 0 ] && timeline=$here/$out/timeline-$platform-$scenario.csv
            echo "platform=$platform $(env "$@" "$bench" $scenario "$timeline" 2>/dev/null | tr '\n' ' ')" >> "$raw"
        done
        stop_load
    done
}
(
    trap stop_load EXIT  # a subshell keeps no trap of the script's
    mkdir "$scratch/linux"
    cd "$scratch/linux"  # where the program makes its Log.txt
    measure offscreen "$scenarios peer" QT_QPA_PLATFORM=offscreen
    measure xcb "$scenarios peer" QT_QPA_PLATFORM=xcb
    measure xcb-busy "floor idle crazy crazy10" QT_QPA_PLATFORM=xcb
    for ((i = 0; i < runs; i++)); do
        echo "platform=growth scenario=growth $(QT_QPA_PLATFORM=offscreen "$bench" growth 2>/dev/null)" >> "$raw"
    done
)

# Under Wine: a prefix of the run's own, on the same X server.
use_wine_prefix "$scratch"
timed_out=
(
    trap stop_load EXIT
    mkdir "$scratch/run"
    cd "$scratch/run"  # where the program makes its Log.txt
    wine_measure() {  # platform "scenario..."
        local platform=$1 which=$2
        for ((i = 0; i < wine_runs; i++)); do
            sample_load
            [[ $platform == *-busy ]] && start_load
            for scenario in $which; do
                timeline=()
                [ "$i" = 0 ] && timeline=("$(winepath -w "$here/$out/timeline-$platform-$scenario.csv")")
                figures=
                if [[ " $timed_out " != *" $platform:$scenario "* ]]; then
                    figures=$(timeout "$wine_timeout" wine "$win_bench" $scenario "${timeline[@]}" 2>/dev/null | tr -d '\r' | tr '\n' ' ') ||
                        { figures=; timed_out="$timed_out $platform:$scenario"; }
                fi
                if [ -z "$figures" ]; then
                    figures=scenario=$scenario
                    [ $scenario = floor ] && figures=floor_s=nan
                    figures+=" wall_s=nan gui_cpu_s=nan process_cpu_s=nan handoffs=nan stall_ms=nan peak_kb=nan ticks=nan"
                fi
                echo "platform=$platform $figures" >> "$raw"
            done
            [ $platform = wine ] && echo "platform=wine scenario=boxfloor $(timeout "$wine_timeout" wine "$win_box_floor" 2>/dev/null | tr -d '\r')" >> "$raw"
            stop_load
        done
    }
    wine_measure wine "$scenarios"
    wine_measure wine-busy "floor idle crazy smart10"
    echo "$timed_out" > "$scratch/timed-out"
)
timed_out=$(cat "$scratch/timed-out")

# The probe's own cost: per tick, what the idle runs (the probe alone) cost the window's thread
# and the process; each run's net CPU figures leave that out for each of its ticks.
awk '$2 == "scenario=idle" {
        for (i = 2; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] }
        $0 = $0 " gui_cpu_per_tick=" (f["ticks"] != "nan" && f["ticks"] > 0 ? f["gui_cpu_s"] / f["ticks"] : "nan") \
                " process_cpu_per_tick=" (f["ticks"] != "nan" && f["ticks"] > 0 ? f["process_cpu_s"] / f["ticks"] : "nan")
     } { print }' "$raw" > "$raw.tmp" && mv "$raw.tmp" "$raw"

# median PLATFORM SCENARIO FIELD: a run with nan (one that timed out) counts as the slowest.
median() {
    awk -v p="platform=$1" -v s="$2" -v f="$3" '
        $1 == p && ($2 == "scenario=" s || (s == "floor" && $2 ~ /^floor_s=/)) {
            for (i = 2; i <= NF; i++) { split($i, kv, "="); if (kv[1] == f) print (kv[2] == "nan" ? "inf" : kv[2]) }
        }' "$raw" | sort -g | awk '{ v[n++] = $1 }
        END {
            if (n == 0) { print "nan"; exit }
            a = v[int((n - 1) / 2)]; b = v[int(n / 2)]
            if (a == "inf" || b == "inf") print "nan"; else if (a == b) print a; else print (a + b) / 2
        }'
}
platforms="offscreen xcb xcb-busy wine wine-busy"
for p in $platforms; do
    gui_tick=$(median $p idle gui_cpu_per_tick)
    process_tick=$(median $p idle process_cpu_per_tick)
    awk -v p="platform=$p" -v g="$gui_tick" -v c="$process_tick" '
        $1 == p && $2 ~ /^scenario=/ {
            for (i = 2; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] }
            net = (f["ticks"] == "nan" || g == "nan")
            $0 = $0 " gui_cpu_net_s=" (net ? "nan" : sprintf("%.4f", f["gui_cpu_s"] - g * f["ticks"])) \
                    " process_cpu_net_s=" (net ? "nan" : sprintf("%.4f", f["process_cpu_s"] - c * f["ticks"]))
        } { print }' "$raw" > "$raw.tmp" && mv "$raw.tmp" "$raw"
done
field() { median growth growth "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0 || a == "nan" || b == "nan") print "nan"; else printf "%.3f", a / b }'; }
micro() { awk -v s="$1" 'BEGIN { if (s == "nan") print "nan"; else printf "%.0f", s * 1e6 }'; }

echo "| platform | path | wall s | wall / floor | hand-offs | window CPU s | process CPU s | worst stall ms | peak MB |"
echo "|---|---|---|---|---|---|---|---|---|"
for p in $platforms; do
    floor=$(median "$p" floor floor_s)
    echo "| $p | floor (ten threads, 1001 x Sleep(1)) | $floor | 1.000 | | | | | |"
    case $p in
        wine) paths="smart crazy smart10 crazy10 limit limit10" ;;
        xcb-busy) paths="crazy crazy10" ;;
        wine-busy) paths="crazy smart10" ;;
        *) paths="smart crazy smart10 crazy10 peer limit limit10" ;;
    esac
    for s in $paths; do
        label=$s
        [[ $s == limit* ]] && label="$s (per-line hand-off, no text box)"
        wall=$(median "$p" $s wall_s)
        handoffs=$(median "$p" $s handoffs)
        [ $s = peer ] && handoffs=10010
        peak=$(awk -v k="$(median "$p" $s peak_kb)" 'BEGIN { if (k == "nan") print k; else printf "%.1f", k / 1024 }')
        echo "| $p | $label | $wall | $(ratio "$wall" "$floor") | $handoffs | $(median "$p" $s gui_cpu_net_s) | $(median "$p" $s process_cpu_net_s) | $(median "$p" $s stall_ms) | $peak |"
    done
done
echo
echo "The bare text box under Wine (the system's EDIT control in a window like the program's, the lines of ten clicks in one put): $(median wine boxfloor box_floor_s) s."
echo
echo -n "CPU figures leave out the 1 ms probe's own cost, measured alone (idle) in the same run and taken off for each of a run's ticks:"
for p in $platforms; do
    echo -n " $p $(micro "$(median $p idle gui_cpu_per_tick)") µs window, $(micro "$(median $p idle process_cpu_per_tick)") µs process per tick;"
done
echo " Wine's CPU clocks count in 10 ms steps."
[ -n "$timed_out" ] && echo "Under Wine, these (platform:scenario) did not finish within ${wine_timeout} s and count as nan, their later runs skipped:$timed_out."
echo
echo "Text box growth (offscreen): a 1000-line addition costs $(field append_0_ms) ms empty, $(field append_100k_ms) ms at 100,000 lines and $(field append_1m_ms) ms at 1,000,000 lines; $(field bytes_per_line) bytes per line held."
echo
echo '```'
"$build/bench/textout_queuebench" --benchmark_min_time=0.05 2>/dev/null | grep -E '^(Benchmark|Push|Baseline|PopAll|-)'
echo '```'

main=xcb
# plot_lines PLATFORM "scenario title"...: the plot clauses for the timelines there are.
plot_lines() {
    local platform=$1 lines="" points="" file kind=0; shift
    for pair in "$@"; do
        file=$out/timeline-$platform-${pair%% *}.csv
        kind=$((kind + 1))  # a path keeps its colour in both panels
        [ -s "$file" ] || continue
        lines+="\"$file\" using 1:2 with lines lt $kind lw 2 title \"${pair#* }\", "
        points+="\"$file\" using 1:(\$3 > 16 ? \$2 : 1/0) with points lt $kind pt 2 ps 1.5 notitle, "
    done
    [ -n "$lines" ] && echo "plot ${lines}${points%, }" || echo "plot 1/0 title 'no timeline'"
}
if command -v gnuplot > /dev/null; then
    gnuplot <<PLOT
set terminal pngcairo size 1400,500
set output "$out/lines-over-time.png"
set datafile separator ","
set multiplot layout 1,2 title "Lines shown over time, one click; crosses: the window's thread over 16 ms late"
set xlabel "ms since the click"; set ylabel "lines shown"; set key left top
set title "Linux ($main)"
$(plot_lines $main "smart Smart Text Out" "crazy Crazy Text Out" "peer per-line logging sink (peer)")
set title "Windows build under Wine"
$(plot_lines wine "smart Smart Text Out" "crazy Crazy Text Out")
unset multiplot
PLOT
    echo "Plot: $out/lines-over-time.png"
fi

load_range=$(sort -g "$scratch/load" | sed -n '1p;$p' | paste -sd' ')
echo "The bench took $((SECONDS / 60)) min $((SECONDS % 60)) s; the machine's load average (one minute, at the start of each round, before the bench's own load) ran from ${load_range% *} to ${load_range#* } on $(nproc) cores."

floor=$(median $main floor floor_s)
wine_floor=$(median wine floor floor_s)
busy_floor=$(median $main-busy floor floor_s)
wine_busy_floor=$(median wine-busy floor floor_s)
wall() { ratio "$(median "$1" "$2" wall_s)" "$3"; }
echo "bench: smart=$(wall $main smart "$floor") crazy=$(wall $main crazy "$floor") smart10=$(wall $main smart10 "$floor") limit=$(wall $main limit "$floor") limit10=$(wall $main limit10 "$floor") handoffs_smart=$(median $main smart handoffs) handoffs_smart10=$(median $main smart10 handoffs) stall_smart_ms=$(median $main smart stall_ms) stall_crazy_ms=$(median $main crazy stall_ms) stall_smart10_ms=$(median $main smart10 stall_ms) peer_gui_cpu_ratio=$(ratio "$(median $main smart gui_cpu_net_s)" "$(median $main peer gui_cpu_net_s)") append_growth=$(ratio "$(field append_1m_ms)" "$(field append_0_ms)") bytes_per_line=$(field bytes_per_line) win_smart=$(wall wine smart "$wine_floor") win_crazy=$(wall wine crazy "$wine_floor") win_smart10=$(wall wine smart10 "$wine_floor") win_crazy10=$(wall wine crazy10 "$wine_floor") win_limit=$(wall wine limit "$wine_floor") win_limit10=$(wall wine limit10 "$wine_floor") win_handoffs_smart=$(median wine smart handoffs) win_handoffs_smart10=$(median wine smart10 handoffs) win_stall_smart_ms=$(median wine smart stall_ms) win_stall_crazy_ms=$(median wine crazy stall_ms) win_stall_smart10_ms=$(median wine smart10 stall_ms) win_crazy_cpu_s=$(median wine crazy process_cpu_net_s) busy_crazy=$(wall $main-busy crazy "$busy_floor") busy_crazy10=$(wall $main-busy crazy10 "$busy_floor") win_busy_crazy=$(wall wine-busy crazy "$wine_busy_floor") win_busy_smart10=$(wall wine-busy smart10 "$wine_busy_floor") win_box_floor_s=$(median wine boxfloor box_floor_s)"
