#!/bin/sh
# Runs a command in a fresh, empty working folder, removed afterwards.
dir=$(mktemp -d "${TMPDIR:-/tmp}/textout-test-XXXXXX") || exit 1
cd "$dir" || exit 1
"$@"
status=$?
cd / && rm -rf "$dir"
exit $status
