#!/bin/sh
# Makes a folder a small file system of its own, for a test to fill up: the one way every test
# (in C++ or a script, on either build) gets a small or a full disk.
#
#     small-disk.sh FOLDER SIZE [ROOM]
#
# Mounts a tmpfs of SIZE (as its size= takes it: 256k, 1m) on FOLDER; with ROOM, fills it at once
# with FOLDER/filler up to its last ROOM (as truncate takes it: 16k), so that removing the filler
# makes space again. Mounting takes root: without, nothing is mounted and it ends with 77. The
# caller unmounts it (run-in-scratch-dir.sh does so with its folder).
folder=$1 size=$2 room=$3
mount -t tmpfs -o "size=$size,mode=0700" textout-test "$folder" 2> /dev/null || exit 77
[ -n "$room" ] || exit 0
dd if=/dev/zero of="$folder/filler" bs=4k 2> /dev/null
truncate -s "-$room" "$folder/filler"
