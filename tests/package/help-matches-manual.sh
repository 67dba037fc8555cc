#!/usr/bin/env bash
# The manual page and the program's --help name the same options: those --help lists at the start
# of its lines, and those the manual's OPTIONS section names after each .TP.
#
#     help-matches-manual.sh textout textout.1
set -euo pipefail
help=$("$1" --help | awk '/^  -/ {
    sub(/^  /, ""); sub(/  .*/, "")
    n = split($0, names, ", ")
    for (i = 1; i <= n; i++) { split(names[i], words, " "); print words[1] }
}' | sort)
manual=$(awk '/^\.SH / { options = ($2 == "OPTIONS") } options && named {
    gsub(/\\-/, "-")
    for (i = 2; i <= NF; i++) if ($i ~ /^-[-a-z]+$/) print $i
} { named = ($0 == ".TP") }' "$2" | sort)
[ -n "$help" ] || { echo "FAILED: --help names no options"; exit 1; }
if [ "$help" != "$manual" ]; then
    echo "FAILED: --help and the manual page name different options"
    diff <(echo "$help") <(echo "$manual") | sed 's/^</--help:/; s/^>/manual:/' | grep -E '^(--help|manual):'
    exit 1
fi
echo "passed: $(echo $help)"
