#!/bin/sh
# Runs a command in a fresh, empty working folder, removed afterwards.
# With --log-is-a-folder first, "Log.txt" there is a folder, so the program cannot open its log;
# not while the tests are only listed (--gtest_list_tests), where the program's complaint about it
# would be a stray line in every test run.
# With --small-disk first, the folder is a file system of its own of 256 KB, which a test can fill
# up: a tmpfs, where the user may mount one (root), and then TEXTOUT_SMALL_DISK=1 says so.
dir=$(mktemp -d "${TMPDIR:-/tmp}/textout-test-XXXXXX") || exit 1
mounted=
case $1 in
--log-is-a-folder)
    shift
    case " $* " in
    *" --gtest_list_tests "*) ;;
    *) mkdir "$dir/Log.txt" ;;
    esac ;;
--read-only-folder)
    if mount -t tmpfs -o ro,mode=0555 textout-test "$dir" 2>/dev/null; then mounted=yes; else chmod 555 "$dir"; fi
    shift ;;
--small-disk)
    if mount -t tmpfs -o size=256k,mode=0700 textout-test "$dir" 2>/dev/null; then
        mounted=yes
        export TEXTOUT_SMALL_DISK=1
    fi
    shift ;;
esac
cd "$dir" || exit 1
"$@"
status=$?
cd /
[ -z "$mounted" ] || umount "$dir"
rm -rf "$dir"
exit $status
