#!/bin/sh
# Runs a command in a fresh, empty working folder, removed afterwards.
# With --log-is-a-folder first, "Log.txt" there is a folder, so the program cannot open its log.
dir=$(mktemp -d "${TMPDIR:-/tmp}/textout-test-XXXXXX") || exit 1
cd "$dir" || exit 1
if [ "$1" = "--log-is-a-folder" ]; then
    mkdir Log.txt
    shift
fi
"$@"
status=$?
cd / && rm -rf "$dir"
exit $status
