# Checks the lines of `clicks` clicks (1 unless given): each ends in CR LF (no CR before that),
# each is a worker line, every worker 0..9 wrote each count 0..1000 `clicks` times, and each
# worker's counts stand in order (no count appears more often than the count below it has so far).
# With skip=N, the first N lines are passed over; with partial=1, workers may have stopped early
# (only the form and order are checked). Prints what is wrong and exits 1; prints nothing and exits
# 0 when all holds.
BEGIN { failed = 0; if (clicks == "") clicks = 1 }
NR <= skip { next }
{
    if (substr($0, length($0)) != "\r") { print "line " NR " does not end in CR LF"; failed = 1; exit }
    line = substr($0, 1, length($0) - 1)
    if (line !~ /^\[#[0-9]\] The Thread has number (0|[1-9][0-9]*)$/) { print "line " NR " is not a worker line: " line; failed = 1; exit }
    id = substr(line, 3, 1)
    number = $NF + 0
    seen[id, number]++
    if (number > 1000 || (number > 0 && seen[id, number] > seen[id, number - 1] + 0)) { print "line " NR " is out of order: " line; failed = 1; exit }
    total++
}
END {
    if (failed) exit 1
    if (partial) exit 0
    for (id = 0; id < 10; id++)
        for (number = 0; number <= 1000; number++)
            if (seen[id, number] + 0 != clicks) { print "worker " id " wrote count " number " " seen[id, number] + 0 " times, not " clicks; exit 1 }
    if (total != 10010 * clicks) { print total " lines, not " 10010 * clicks; exit 1 }
}
