#!/usr/bin/env bash
# Builds in release mode and measures both paths and the peer, five runs each, on the toolkit's
# offscreen platform and, with an X server of its own, on X11. Prints a Markdown table, writes
# bench/results/lines-over-time.png, and ends with one line of the headline figures.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --bench
build=${BUILD_DIR:-build-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTEXTOUT_BENCH=ON -DTEXTOUT_TESTS=OFF > /dev/null
cmake --build "$build" > /dev/null
bench=$build/bench/textout_pathbench
out=bench/results
mkdir -p "$out"
raw=$(mktemp)
runs=${RUNS:-5}

# A private X server for the X11 figures.
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ xvfb_pid <&3
read -r display_number <&3 || true
trap 'kill $xvfb_pid 2>/dev/null || true; rm -f "$raw"' EXIT

measure() {  # platform environment...
    local platform=$1; shift
    for ((i = 0; i < runs; i++)); do
        for scenario in floor smart crazy smart10 crazy10 peer; do
            timeline=/dev/null
            [ "$i" = 0 ] && timeline=$out/timeline-$platform-$scenario.csv
            echo "platform=$platform $(env "$@" "$bench" $scenario "$timeline" 2>/dev/null | tr '\n' ' ')" >> "$raw"
        done
    done
}
measure offscreen QT_QPA_PLATFORM=offscreen
[ -n "${display_number:-}" ] && measure xcb QT_QPA_PLATFORM=xcb DISPLAY=":$display_number"
for ((i = 0; i < runs; i++)); do
    echo "platform=growth scenario=growth $(QT_QPA_PLATFORM=offscreen "$bench" growth 2>/dev/null)" >> "$raw"
done

# median PLATFORM SCENARIO FIELD
median() {
    awk -v p="platform=$1" -v s="$2" -v f="$3" '
        $1 == p && ($2 == "scenario=" s || (s == "floor" && $2 ~ /^floor_s=/)) {
            for (i = 2; i <= NF; i++) { split($i, kv, "="); if (kv[1] == f) print kv[2] }
        }' "$raw" | sort -g | awk '{ v[n++] = $1 } END { if (n == 0) print "nan"; else print (n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2) }'
}
field() { median growth growth "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0 || a == "nan" || b == "nan") print "nan"; else printf "%.3f", a / b }'; }

platforms=offscreen
[ -n "${display_number:-}" ] && platforms="offscreen xcb"
echo "| platform | path | wall s | wall / floor | hand-offs | window CPU s | worst stall ms | peak MB |"
echo "|---|---|---|---|---|---|---|---|"
for p in $platforms; do
    floor=$(median "$p" floor floor_s)
    echo "| $p | floor (ten threads, 1001 x Sleep(1)) | $floor | 1.000 | | | | |"
    for s in smart crazy smart10 crazy10 peer; do
        wall=$(median "$p" $s wall_s)
        handoffs=$(median "$p" $s handoffs)
        [ $s = peer ] && handoffs=10010
        peak=$(awk -v k="$(median "$p" $s peak_kb)" 'BEGIN { printf "%.1f", k / 1024 }')
        echo "| $p | $s | $wall | $(ratio "$wall" "$floor") | $handoffs | $(median "$p" $s gui_cpu_s) | $(median "$p" $s stall_ms) | $peak |"
    done
done
echo
echo "Text box growth (offscreen): a 1000-line addition costs $(field append_0_ms) ms empty, $(field append_100k_ms) ms at 100,000 lines and $(field append_1m_ms) ms at 1,000,000 lines; $(field bytes_per_line) bytes per line held."
echo
echo '```'
"$build/bench/textout_queuebench" --benchmark_min_time=0.05 2>/dev/null | grep -E '^(Benchmark|Push|Baseline|PopAll|-)'
echo '```'

main=offscreen
[ -n "${display_number:-}" ] && main=xcb
if command -v gnuplot > /dev/null; then
    gnuplot <<PLOT
set terminal pngcairo size 900,500
set output "$out/lines-over-time.png"
set datafile separator ","
set title "Lines shown over time, one click ($main); crosses: window stalls over 16 ms"
set xlabel "ms since the click"; set ylabel "lines shown"; set key left top
plot "$out/timeline-$main-smart.csv" using 1:2 with lines lw 2 title "Smart Text Out", \
     "$out/timeline-$main-crazy.csv" using 1:2 with lines lw 2 title "Crazy Text Out", \
     "$out/timeline-$main-peer.csv" using 1:2 with lines lw 2 title "per-line logging sink (peer)", \
     "$out/timeline-$main-smart.csv" using 1:(\$3 > 16 ? \$2 : 1/0) with points pt 2 ps 1.5 notitle, \
     "$out/timeline-$main-crazy.csv" using 1:(\$3 > 16 ? \$2 : 1/0) with points pt 2 ps 1.5 notitle, \
     "$out/timeline-$main-peer.csv" using 1:(\$3 > 16 ? \$2 : 1/0) with points pt 2 ps 1.5 notitle
PLOT
    echo "Plot: $out/lines-over-time.png"
fi

floor=$(median $main floor floor_s)
echo "bench: smart=$(ratio "$(median $main smart wall_s)" "$floor") crazy=$(ratio "$(median $main crazy wall_s)" "$floor") smart10=$(ratio "$(median $main smart10 wall_s)" "$floor") stall_smart_ms=$(median $main smart stall_ms) stall_crazy_ms=$(median $main crazy stall_ms) stall_smart10_ms=$(median $main smart10 stall_ms) peer_gui_cpu_ratio=$(ratio "$(median $main smart gui_cpu_s)" "$(median $main peer gui_cpu_s)") append_growth=$(ratio "$(field append_1m_ms)" "$(field append_0_ms)") bytes_per_line=$(field bytes_per_line)"
