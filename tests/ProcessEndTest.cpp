#include "FaultInjection.h"
#include "ProcessEnd.h"
#include "TAppendFile.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Made in the case's own folder, which a death test's child shares, by the function registered
// with atexit, when it runs.
const char *Marker = "";

void MakeMarker() { std::ofstream(Marker) << "ran\n"; }

}  // namespace

// Each way of ending keeps its exit code and says its line; only the normal end runs what was
// registered with atexit (and after it the objects made before main), the others nothing more.
TEST(ProcessEnd, OnlyTheNormalEndRunsWhatWasRegisteredForTheExit) {
    const struct {
        const char *marker;
        void (*end)();
        const char *line;  // what stderr must hold
        bool registeredRuns;
    } cases[] = {
        {"at-once", [] { EndProcessAtOnce(7); }, "", false},
        {"at-once-with-a-line", [] { EndProcessAtOnce(7, "the end at once"); }, "the end at once\n", false},
        {"between-log-writes", [] { EndProcessBetweenLogWrites(7, "the end between"); }, "the end between\n", false},
        {"normally", [] { EndProcessNormally(7); }, "", true},
    };
    for (const auto &c : cases) {
        Marker = c.marker;
        EXPECT_EXIT(
            {
                std::atexit(MakeMarker);
                c.end();
            },
            ::testing::ExitedWithCode(7), c.line)
            << c.marker;
        EXPECT_EQ(std::filesystem::exists(c.marker), c.registeredRuns) << c.marker;
    }
}

// Ended between two of the log's writes while one is under way on another thread, the process
// lets it finish first: the file holds the text whole.
TEST(ProcessEnd, BetweenLogWritesLetsTheWriteUnderWayFinish) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string text = "a text that was under way\n";
    EXPECT_EXIT(
        {
            TAppendFile file;
            if (!file.Open("written.txt", true).empty()) std::exit(1);
            std::atomic<bool> underWay{false};
            // A slow write: an end that did not wait for it would come well before it is done.
            FaultInjection::Arm(FaultInjection::Point::FileAppend, [&underWay] {
                underWay.store(true);
                underWay.notify_all();
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            });
            std::thread([&] { file.Append(text.data(), text.size()); }).detach();  // ended with the process
            underWay.wait(false);
            EndProcessBetweenLogWrites(7);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(ReadFile("written.txt"), text);
}
