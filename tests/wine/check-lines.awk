# Checks the lines of one click: each ends in CR LF (no CR before that), each is a worker line,
# every worker 0..9 wrote its counts 0..1000 once and in order. With skip=N, the first N lines are
# passed over; with partial=1, workers may have stopped early (only the form and order are checked). Prints what is wrong and exits 1; prints nothing and exits 0 when all holds.
BEGIN { failed = 0 }
NR <= skip { next }
{
    if (substr($0, length($0)) != "\r") { print "line " NR " does not end in CR LF"; failed = 1; exit }
    line = substr($0, 1, length($0) - 1)
    if (line !~ /^\[#[0-9]\] The Thread has number (0|[1-9][0-9]*)$/) { print "line " NR " is not a worker line: " line; failed = 1; exit }
    id = substr(line, 3, 1)
    number = $NF + 0
    if (number != next_count[id] + 0) { print "line " NR " is out of order: " line; failed = 1; exit }
    next_count[id]++
    total++
}
END {
    if (failed) exit 1
    if (partial) exit 0
    for (id = 0; id < 10; id++)
        if (next_count[id] + 0 != 1001) { print "worker " id " wrote " next_count[id] + 0 " lines, not 1001"; exit 1 }
    if (total != 10010) { print total " lines, not 10010"; exit 1 }
}
