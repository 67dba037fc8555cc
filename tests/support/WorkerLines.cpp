/*
 * Checks the text that counting workers wrote: it is split into lines, each line is parsed
 * strictly, and a tally per worker and count shows lines that are missing, repeated or out of
 * order. The checks stop at the first fault and return it as text, so a test can compare the
 * result with "" and have the reason printed. Nothing is kept between calls.
 */
#include "WorkerLines.h"

#include <algorithm>
#include <array>
#include <cstdio>

std::string SplitCrLfLines(const std::string &text, std::vector<std::string> &lines) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        const std::string line = "line " + std::to_string(lines.size() + 1);
        if (end == std::string::npos) return line + " does not end in CR LF: '" + text.substr(start) + "'";
        // compare stops at the end of the text, so a CR as the very last character is reported as
        // lacking its LF, not read past.
        if (text.compare(end, 2, "\r\n") != 0)
            return line + " ends in " + (text[end] == '\r' ? "CR without LF" : "LF without CR") + ": '" +
                   text.substr(start, end - start) + "'";
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return "";
}

namespace {

constexpr int Workers = 10;
constexpr int Counts = 1001;

// Whether `line` is a whole worker line; its worker number and count in `id` and `number`.
bool ParseWorkerLine(const std::string &line, int &id, int &number) {
    int used = 0;
    // %n stores the characters consumed and does not count towards the result, hence 2. The line
    // is also rebuilt and compared because %d accepts blanks, signs and leading zeros: "[#03]"
    // scans as 3 but is refused.
    return std::sscanf(line.c_str(), "[#%d] The Thread has number %d%n", &id, &number, &used) == 2 &&
           used == static_cast<int>(line.size()) && id >= 0 && id < Workers && number >= 0 && number < Counts &&
           line == "[#" + std::to_string(id) + "] The Thread has number " + std::to_string(number);
}

std::string NotAWorkerLine(std::size_t i, const std::string &line) {
    return "line " + std::to_string(i + 1) + " is not a worker line: '" + line + "'";
}

}  // namespace

std::string CheckWorkerLineForms(const std::vector<std::string> &lines, WorkerLinesScope scope) {
    for (std::size_t i = scope.skip; i < lines.size(); ++i) {
        int id = -1, number = -1;
        if (!ParseWorkerLine(lines[i], id, number)) return NotAWorkerLine(i, lines[i]);
    }
    return "";
}

std::string CheckWorkerLines(const std::vector<std::string> &lines, int clicks, WorkerLinesScope scope) {
    std::array<int, 10> runs;
    runs.fill(clicks);
    return CheckWorkerLines(lines, runs, scope);
}

std::string CheckWorkerLines(const std::vector<std::string> &lines, const std::array<int, 10> &runs,
                             WorkerLinesScope scope) {
    std::array<std::vector<int>, Workers> seen;  // per worker: how often each count has appeared
    for (auto &counts : seen) counts.assign(Counts, 0);

    for (std::size_t i = scope.skip; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        const std::string where = "line " + std::to_string(i + 1);
        int id = -1, number = -1;
        if (!ParseWorkerLine(line, id, number)) return NotAWorkerLine(i, line);
        std::vector<int> &counts = seen[static_cast<std::size_t>(id)];
        // Compared before this line is tallied: a count may come only while the one below it has
        // been seen more often. With two runs 0 0 1 1 and 0 1 0 1 pass, but 0 1 1 fails at the
        // second 1, where both tallies are 1.
        if (number > 0 && counts[static_cast<std::size_t>(number)] >= counts[static_cast<std::size_t>(number - 1)])
            return where + " is out of order: '" + line + "'";
        if (++counts[static_cast<std::size_t>(number)] > runs[static_cast<std::size_t>(id)])
            return where + " appears too often: '" + line + "'";
    }
    // The loop above has already refused any surplus, so what is found here is a count written too
    // few times.
    if (scope.complete)
        for (int id = 0; id < Workers; ++id)
            for (int number = 0; number < Counts; ++number)
                if (const int times = seen[static_cast<std::size_t>(id)][static_cast<std::size_t>(number)];
                    times != runs[static_cast<std::size_t>(id)])
                    return "worker " + std::to_string(id) + " count " + std::to_string(number) + " appears " +
                           std::to_string(times) + " times, not " + std::to_string(runs[static_cast<std::size_t>(id)]);
    return "";
}

std::array<int, 10> StartedWorkers(const std::vector<std::string> &lines, WorkerLinesScope scope) {
    std::array<int, 10> started{};
    // Clamped, so that a skip beyond the last line gives an empty range and not an iterator past
    // the end.
    const auto from = lines.begin() + static_cast<long>(std::min(scope.skip, lines.size()));
    for (std::size_t id = 0; id < started.size(); ++id)
        started[id] = static_cast<int>(std::count(from, lines.end(), "[#" + std::to_string(id) + "] The Thread has number 0"));
    return started;
}
