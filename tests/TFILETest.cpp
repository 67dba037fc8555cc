#include "TFILE.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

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

TEST_F(LogFile, AnUnopenablePathIsSurvived) {
    TFILE log(dir.File("no such folder/Log.txt").c_str(), "wt");
    EXPECT_LT(log.Printf("%s", "dropped"), 0);
}
