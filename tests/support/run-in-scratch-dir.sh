#!/bin/sh
# Runs a command in a fresh, empty working folder, removed afterwards.
# With --log-is-a-folder first, "Log.txt" there is a folder, so the program cannot open its log.
# With --read-only-folder first, nothing can be made in the folder, so neither can the log: for
# root, whom permissions do not bind, it is a read-only file system of its own.
# With --small-disk first, the folder is a file system of its own of 256 KB, which a test can fill
# up: a tmpfs, where the user may mount one (root), and then TEXTOUT_SMALL_DISK=1 says so.
# None of them is made while the tests are only listed (--gtest_list_tests), where the program's
# complaint about its log would be a stray line in every test run.
dir=$(mktemp -d "${TMPDIR:-/tmp}/textout-test-XXXXXX") || exit 1
mounted=
option=
case $1 in --*) option=$1; shift ;; esac
case " $* " in *" --gtest_list_tests "*) option= ;; esac
case $option in
--log-is-a-folder)
    mkdir "$dir/Log.txt" ;;
--read-only-folder)
    if mount -t tmpfs -o ro,mode=0555 textout-test "$dir" 2>/dev/null; then mounted=yes; else chmod 555 "$dir"; fi ;;
--small-disk)
    if mount -t tmpfs -o size=256k,mode=0700 textout-test "$dir" 2>/dev/null; then
        mounted=yes
        export TEXTOUT_SMALL_DISK=1
    fi ;;
esac
cd "$dir" || exit 1
"$@"
status=$?
cd /
[ -z "$mounted" ] || umount "$dir"
rm -rf "$dir"
exit $status
