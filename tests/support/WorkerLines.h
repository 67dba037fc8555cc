#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// Splits text at CR LF, which must end every line; a line break of any other form is reported.
// Returns an error text, or "" when the text is well formed. Here and in CheckWorkerLines an error
// names a line by its number from 1, as an editor shows it.
std::string SplitCrLfLines(const std::string &text, std::vector<std::string> &lines);

// Which of the lines are worker lines, and how far their workers got.
struct WorkerLinesScope {
    std::size_t skip = 0;  // lines at the start that are passed over, such as the text box's "Memo1"
    bool complete = true;  // false: a worker may have stopped early, so only the form and the order count
};

// Checks lines made by `clicks` clicks of ten workers each: every line is a whole worker line,
// every worker number 0..9 wrote each count 0..1000 exactly `clicks` times, and each worker's
// counts stand in order (with several clicks, no count appears before the count below it has
// appeared as often). Returns an error text, or "" when all holds. A line's number in it counts
// the passed-over lines too.
std::string CheckWorkerLines(const std::vector<std::string> &lines, int clicks, WorkerLinesScope scope = {});

// The same with a number of runs for each worker number: runs[id] workers wrote as worker id.
std::string CheckWorkerLines(const std::vector<std::string> &lines, const std::array<int, 10> &runs,
                             WorkerLinesScope scope = {});

// Checks only that every line from `scope.skip` on is a whole worker line, for lines of which any
// may be missing (batches a full disk lost). Returns an error text, or "" when all are.
std::string CheckWorkerLineForms(const std::vector<std::string> &lines, WorkerLinesScope scope = {});

// How many workers of each number the lines from `scope.skip` on show started: those that wrote
// their count 0.
std::array<int, 10> StartedWorkers(const std::vector<std::string> &lines, WorkerLinesScope scope = {});
