#include "TFILE.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

class LogFile : public ::testing::Test {
protected:
    ScratchDir dir;
    std::string path = dir.File("Log.txt");
};

}  // namespace

TEST_F(LogFile, OpeningCreatesOrEmptiesTheFile) {
    { TFILE created(path.c_str(), "wt"); }
    EXPECT_TRUE(std::filesystem::exists(path));

    std::ofstream(path) << "an earlier run";
    { TFILE reopened(path.c_str(), "wt"); }
    EXPECT_EQ(ReadFile(path), "");
}

TEST_F(LogFile, WritesTheFormattedBytesExactly) {
    {
        TFILE log(path.c_str(), "wt");
        EXPECT_EQ(log.Printf("plain text\r\n"), 12);
        log.Printf("%s", "a\r\nb\r\n");
        log.Printf("[#%d] %s\r\n", 3, "100%");
    }
    // No CR LF becomes CR CR LF, whatever the C library's text mode would do.
    EXPECT_EQ(ReadFile(path), "plain text\r\na\r\nb\r\n[#3] 100%\r\n");
}

TEST_F(LogFile, WritesATextLongerThanItsBufferWhole) {
    std::string big;
    for (int n = 0; big.size() < 100000; ++n) big += "[#9] The Thread has number " + std::to_string(n) + "\r\n";
    {
        TFILE log(path.c_str(), "wt");
        EXPECT_EQ(log.Printf("%s", big.c_str()), static_cast<int>(big.size()));
    }
    EXPECT_EQ(ReadFile(path), big);
}

TEST_F(LogFile, EachTextIsOnDiskWholeAsSoonAsItIsWritten) {
    TFILE log(path.c_str(), "wt");
    std::string expected;
    for (int batch = 0; batch < 3; ++batch) {
        const std::string text = "[#" + std::to_string(batch) + "] The Thread has number 7\r\n";
        log.Printf("%s", text.c_str());
        expected += text;
        EXPECT_EQ(ReadFile(path), expected) << "read while the log is still open";
    }
}

TEST_F(LogFile, TwoWritersOfOneFileAppendWithoutHolesOrSplices) {
    TFILE first(path.c_str(), "wt");
    TFILE second(path.c_str(), "wt");
    std::string expected;
    for (int batch = 0; batch < 4; ++batch) {
        const std::string text = "batch " + std::to_string(batch) + "\r\n";
        (batch % 2 ? second : first).Printf("%s", text.c_str());
        expected += text;
    }
    EXPECT_EQ(ReadFile(path), expected);
}

// Trouble with the file is told once on stderr, with the reason, and the caller goes on.
TEST_F(LogFile, TroubleIsToldOnceWithTheReason) {
    struct Case {
        std::string path;
        std::string told;
    };
    std::vector<Case> cases = {{dir.File("no such folder/Log.txt"), "Cannot open " + dir.File("no such folder/Log.txt") + ": "}};
    if (std::filesystem::exists("/dev/full")) cases.push_back({"/dev/full", "Cannot write to /dev/full: "});
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        {
            TFILE log(c.path.c_str(), "wt");
            log.Printf("%s", "dropped\r\n");
            EXPECT_LT(log.Printf("%s", "dropped again\r\n"), static_cast<int>(std::string("dropped again\r\n").size()));
        }
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(told.rfind(c.told, 0), 0u) << c.path << ": " << told;
        EXPECT_EQ(told.find('\n'), told.size() - 1) << c.path << ": told more than once: " << told;
    }
}
