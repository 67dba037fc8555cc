#!/usr/bin/env bash
# CheckLines on files that are right, or wrong in one way each: for each case it ends with the
# expected code and says what is wrong, naming the line, or says nothing.
#
#     check-lines-test.sh [EMULATOR...] CheckLines
set -euo pipefail
tool=("$@")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The files are named from here, which a Windows tool under Wine finds as well.
cd "$scratch"

awk 'BEGIN { for (n = 0; n <= 1000; n++) for (id = 0; id < 10; id++) printf "[#%d] The Thread has number %d\r\n", id, n }' > whole.txt
cat whole.txt whole.txt > twice.txt
head -n 5000 whole.txt > half.txt
sed '11s/1\r$/2\r/' whole.txt > skipped-count.txt  # worker 0 writes 2 before 1
{ printf 'Memo1\r\n'; cat whole.txt; } > memo.txt
{ printf 'Memo1\r\n'; cat skipped-count.txt; } > memo-skipped-count.txt
sed '5s/\r$//' whole.txt > lf.txt
{ cat whole.txt; grep '^\[#3\]' whole.txt; } > one-more-worker.txt  # a second click that made worker 3 only
head -n -1 one-more-worker.txt > one-more-worker-cut.txt
sed '6000,6200d' whole.txt > lost-batch.txt  # lines a full disk lost
sed '7s/0\r$/0[#7] The Thread has number 0\r/' lost-batch.txt > spliced.txt  # two lines in one

failed=0
# expect CODE SAID ARGUMENTS...: CheckLines ARGUMENTS ends with CODE and what it prints holds
# SAID; with SAID empty, it prints nothing.
expect() {
    local code=$1 said=$2 status=0 out
    shift 2
    out=$("${tool[@]}" "$@" 2>&1 | tr -d '\r') || status=$?
    if [ "$status" != "$code" ] || [[ "$out" != *"$said"* ]] || { [ -z "$said" ] && [ -n "$out" ]; }; then
        echo "FAILED: CheckLines $*: exit code $status, not $code; it said '$out', not '$said'"
        failed=1
    fi
}

expect 0 "" whole.txt
expect 1 "whole.txt: worker 0 count 0 appears 1 times, not 2" --clicks 2 whole.txt
expect 0 "" --clicks 2 twice.txt
expect 1 "line 1 is not a worker line: 'Memo1'" memo.txt
expect 0 "" --skip 1 memo.txt
expect 1 "line 12 is out of order" --skip 1 memo-skipped-count.txt
expect 1 "worker 0 count 500 appears 0 times, not 1" half.txt
expect 0 "" --partial half.txt
expect 1 "line 11 is out of order: '[#0] The Thread has number 2'" --partial skipped-count.txt
expect 0 "" --started one-more-worker.txt
expect 1 "worker 3 count 1000 appears 1 times, not 2" --started one-more-worker-cut.txt
expect 1 "worker 0 count 500 appears 0 times, not 1" --started half.txt
expect 0 "" --forms lost-batch.txt
expect 1 "line 6000 is out of order" lost-batch.txt
expect 1 "line 7 is not a worker line: '[#6] The Thread has number 0[#7] The Thread has number 0'" --forms spliced.txt
expect 1 "line 1 is not a worker line: 'Memo1'" --forms memo.txt
expect 0 "" --forms --skip 1 memo.txt
expect 1 "line 5 ends in LF without CR: '[#4] The Thread has number 0'" lf.txt
expect 2 "cannot read missing.txt" missing.txt
expect 2 "usage" --clicks 0 whole.txt
expect 2 "usage" whole.txt twice.txt
expect 2 "usage" --forms --partial whole.txt
exit $failed
