#include "TThread.h"
#include "app/ProgramObjects.h"
#include "support/ProgramFixture.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Load = ProgramFixture;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;  // sanitizers pad every allocation, so memory says little
#else
constexpr bool Sanitized = false;
#endif

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Where two runs of lines first differ, said in a line; empty when they are the same. A million
// lines printed whole would hide it.
std::string FirstDifference(const std::vector<std::string> &log, const std::vector<std::string> &shown) {
    const auto [inLog, onScreen] = std::mismatch(log.begin(), log.end(), shown.begin(), shown.end());
    if (inLog == log.end() && onScreen == shown.end()) return "";
    const auto at = [](const auto &it, const std::vector<std::string> &lines) {
        return it == lines.end() ? std::string("(none)") : "'" + *it + "'";
    };
    return "line " + std::to_string(inLog - log.begin() + 1) + ": logged " + at(inLog, log) + ", shown " + at(onScreen, shown);
}

}  // namespace

TEST_F(Load, AMillionQueuedLinesReachTheTextBoxAndTheLogWithinAStatedBound) {
    constexpr int Producers = 10;
    constexpr int PerProducer = 100000;
    // Held for one line shown: the text box's own share, far below what a leak per line would add.
    constexpr long BytesPerLineBound = 1000;

    const long before = ResidentKilobytes();
    DisplayMemoText->SetOutput(TTextOutEvent::Bind<&TForm1::OutputText>(Form1), 100);
    DisplayMemoText->Resume();
    std::vector<std::thread> producers;
    for (int p = 0; p < Producers; ++p)
        producers.emplace_back([p] {
            for (int n = 0; n < PerProducer; ++n)
                DisplayMemoText->AddText(("line " + std::to_string(p) + " " + std::to_string(n)).c_str());
        });
    ServeUntilLines(1 + Producers * PerProducer);
    for (std::thread &t : producers) t.join();
    const long after = ResidentKilobytes();
    TThread::TerminateAndWaitForAll();

    const std::vector<std::string> log = LogLines();
    const std::vector<std::string> shown = ShownLines();
    ASSERT_EQ(log.size(), static_cast<std::size_t>(Producers * PerProducer));
    EXPECT_EQ(FirstDifference(log, shown), "");
    std::vector<int> next(Producers, 0);
    for (const std::string &line : log) {
        int p = 0, n = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "line %d %d", &p, &n), 2) << line;
        ASSERT_EQ(n, next[static_cast<std::size_t>(p)]++) << line;
    }
    if (!Sanitized) {
        EXPECT_LT((after - before) * 1024 / (Producers * PerProducer), BytesPerLineBound);
    }
}
