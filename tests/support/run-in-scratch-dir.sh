#!/bin/sh
# Runs a command in a fresh, empty working folder, with a temporary folder of its own (TMPDIR), both
# in one folder textout-test-PID-XXXXXX of the system's temporary folder, PID this launcher's. That
# folder is removed afterwards, with every file system mounted in it: when the command ends, and
# when this launcher is interrupted, terminated or hung up on. A launcher killed outright cannot
# remove it: each start removes those folders whose launcher is gone.
# With --name-of-many-scripts first, the working folder's name holds letters beyond ASCII and
# Latin-1 (é, Ω) and an emoji; one of the options below may follow.
# With --log-is-a-folder, "Log.txt" there is a folder, so the program cannot open its log.
# With --read-only-folder first, nothing can be made in the folder, so neither can the log: for
# root, whom permissions do not bind, it is a read-only file system of its own.
# With --earlier-log first, the folder holds the "Log.txt" of an earlier run, which the program is to
# empty when it starts.
# With --full-disk first, the folder is a file system of its own of 256 KB (small-disk.sh), filled
# with "filler" up to its last 44 KB, where the user may mount one (root), and then
# TEXTOUT_FULL_DISK=1 says so.
# None of them is made while the tests are only listed (--gtest_list_tests), where the program's
# complaint about its log would be a stray line in every test run.
temp=${TMPDIR:-/tmp}
support=$(cd "$(dirname "$0")" && pwd)

# remove FOLDER: unmounts what is mounted in FOLDER, deepest first, and removes it.
remove() {
    for mounted in $(awk -v folder="$1" 'index($2, folder "/") == 1 { print $2 }' /proc/mounts | sort -r); do
        umount -l "$mounted" 2>/dev/null
    done
    rm -rf --one-file-system "$1" 2>/dev/null
}

for stale in "$temp"/textout-test-[0-9]*-*; do
    owner=${stale#"$temp/textout-test-"}
    owner=${owner%%-*}
    case $owner in *[!0-9]*) continue ;; esac
    [ -d "$stale" ] && [ ! -d "/proc/$owner" ] && remove "$stale"
done

base=$(mktemp -d "$temp/textout-test-$$-XXXXXX") || exit 1
trap 'cd / && remove "$base"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
work=work
[ "$1" = --name-of-many-scripts ] && { work="café-Ω-🙂"; shift; }
dir=$base/$work
mkdir "$dir" "$base/tmp" || exit 1
export TMPDIR="$base/tmp"
option=
case $1 in --*) option=$1; shift ;; esac
case " $* " in *" --gtest_list_tests "*) option= ;; esac
case $option in
--log-is-a-folder)
    mkdir "$dir/Log.txt" ;;
--earlier-log)
    printf 'a line of an earlier run\r\n' > "$dir/Log.txt" ;;
--read-only-folder)
    mount -t tmpfs -o ro,mode=0555 textout-test "$dir" 2>/dev/null || chmod 555 "$dir" ;;
--full-disk)
    if "$support/small-disk.sh" "$dir" 256k 44k; then
        export TEXTOUT_FULL_DISK=1
    fi ;;
esac
cd "$dir" || exit 1
"$@"
exit
