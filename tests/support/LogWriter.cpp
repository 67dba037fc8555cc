// Another writer of one log, in a process of its own, for the log's tests: writes one batch through
// TFILE, of LINES lines "<name> <batch> <line>", each padded with x to WIDTH characters, to the log,
// which it opens without emptying.
//
//     LogWriter LOG NAME BATCH LINES WIDTH
#include "TFILE.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: LogWriter LOG NAME BATCH LINES WIDTH\n");
        return 2;
    }
    const std::string name = argv[2], batch = argv[3];
    const int lines = std::atoi(argv[4]);
    const std::size_t width = static_cast<std::size_t>(std::atoi(argv[5]));
    std::string text;
    for (int line = 0; line < lines; ++line) {
        std::string made = name + " " + batch + " " + std::to_string(line) + " ";
        if (made.size() < width) made.append(width - made.size(), 'x');
        text += made + "\r\n";
    }
    TFILE log(argv[1], "at");
    return log.Printf("%s", text.c_str()) == static_cast<int>(text.size()) ? 0 : 1;
}
