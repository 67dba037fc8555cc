#pragma once

#include "RunRecord.h"

#include <functional>
#include <string>

// One measurement of the program's two paths in this process with the real form:
//
//     textout_pathbench floor | idle | smart | crazy | smart10 | crazy10 | limit | limit10 |
//                       <the toolkit's own>  [timeline.csv]
//
// prints one line of key=value figures. "floor" is ten threads that only sleep 1 ms between lines;
// "idle" is the probe alone for a second, what the probe itself costs; "limit" and "limit10" are
// the direct path's hand-off of each line to the window's thread without the text box (a call
// that only counts), for one click and ten. Each toolkit's bench
// supplies the probe that watches the window's thread, and its clocks of CPU and memory.
class PathBench {
public:
    virtual ~PathBench() = default;
    int Main(int argc, char **argv);

protected:
    static constexpr int Workers = 10;
    static constexpr int LinesPerWorker = 1001;

    // Runs `start` at the record's time zero, then serves the window's thread until the record
    // says the run is over; prints the figures and writes the timeline.
    void Run(const char *scenario, RunRecord record, const std::function<void()> &start, const char *timeline);

private:
    // Finds the form's text box, once the form is shown.
    virtual void FindTextBox() = 0;
    // The window's event loop, with the probe reporting to `record` until it is over.
    virtual void Serve(RunRecord &record) = 0;
    virtual double WindowThreadCpuSeconds() const = 0;  // on the window's thread
    virtual double ProcessCpuSeconds() const = 0;
    virtual long PeakKilobytes() const = 0;
    // The toolkit's own scenarios: false for a name it does not know.
    virtual bool RunOwn(const std::string &scenario, const char *timeline) = 0;
    virtual const char *OwnScenarios() const = 0;  // for the usage line, each after a '|'
};
