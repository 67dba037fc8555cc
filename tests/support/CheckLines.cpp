// CheckLines [--clicks N | --started] [--skip N] [--partial | --forms] FILE: checks the worker lines
// in FILE (a Log.txt, or a text box's text read back), for the scripts that drive the built program
// from outside, by the same rule as the tests in C++. --clicks: how many clicks made them (1 unless
// given); --started: as many workers of each number as wrote its count 0, for clicks some of whose
// workers could not be made; --skip: how many lines at the start to pass over; --partial: the
// workers may have stopped early, so only the form and the order count; --forms: any line may be
// missing (batches a full disk lost), so only that each is a whole worker line counts. Prints what
// is wrong and ends with 1; prints nothing and ends with 0 when all holds; ends with 2 when it
// cannot check (a wrong call, a file it cannot read).
#include "WorkerLines.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// A whole decimal number of at least `least`.
std::optional<int> Number(std::string_view text, int least) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least) return std::nullopt;
    return value;
}

// The file's bytes, or an error text.
std::string Read(const std::string &path, std::string &bytes) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) return std::strerror(errno);
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    const int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    return error ? std::strerror(error) : "";
}

}  // namespace

int main(int argc, char **argv) {
    int clicks = 1;
    bool started = false, forms = false;
    WorkerLinesScope scope;
    std::string path;
    bool wrong = false;
    for (int i = 1; i < argc && !wrong; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--partial") {
            scope.complete = false;
        } else if (argument == "--forms") {
            forms = true;
        } else if (argument == "--started") {
            started = true;
        } else if (argument == "--clicks" && i + 1 < argc) {
            const std::optional<int> value = Number(argv[++i], 1);
            wrong = !value;
            clicks = value.value_or(clicks);
        } else if (argument == "--skip" && i + 1 < argc) {
            const std::optional<int> value = Number(argv[++i], 0);
            wrong = !value;
            scope.skip = static_cast<std::size_t>(value.value_or(0));
        } else if (path.empty() && !argument.starts_with("-")) {
            path = argument;
        } else {
            wrong = true;
        }
    }
    if (wrong || path.empty() || (forms && (!scope.complete || started || clicks != 1))) {
        std::cerr << "usage: CheckLines [--clicks N | --started] [--skip N] [--partial | --forms] FILE\n";
        return 2;
    }

    std::string bytes;
    if (const std::string error = Read(path, bytes); !error.empty()) {
        std::cerr << "CheckLines: cannot read " << path << ": " << error << '\n';
        return 2;
    }
    std::vector<std::string> lines;
    std::string error = SplitCrLfLines(bytes, lines);
    std::array<int, 10> runs;
    runs.fill(clicks);
    if (started) runs = StartedWorkers(lines, scope);
    if (error.empty()) error = forms ? CheckWorkerLineForms(lines, scope) : CheckWorkerLines(lines, runs, scope);
    if (error.empty()) return 0;
    std::cout << path << ": " << error << '\n';
    return 1;
}
