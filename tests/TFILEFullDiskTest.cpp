#include "TFILE.h"
#include "TNotices.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The log on a disk that is full: each case runs in a folder that is a small file system of its
// own, filled with "filler" up to its last few kilobytes (run-in-scratch-dir.sh --full-disk, through
// small-disk.sh), room for one batch and a part of the next; removing the filler makes space again.

namespace {

// What fills the disk.
constexpr char Filler[] = "filler";

std::string Batch(int number) {
    std::string batch;
    for (int n = 0; n < 1001; ++n) batch += "[#" + std::to_string(number) + "] The Thread has number " + std::to_string(n) + "\r\n";
    return batch;
}

}  // namespace

// On a disk that fills up, the log keeps whole batches only: a batch the system takes only in part
// is cut back out, and once there is space again the next batch starts on a line of its own.
// What could not be written is told once, and counted at the close.
TEST(LogFileOnASmallDisk, HoldsWholeBatchesOnlyAndGoesOnOnceThereIsSpace) {
    if (!std::getenv("TEXTOUT_FULL_DISK"))
        GTEST_SKIP() << "not on a full file system of its own (run-in-scratch-dir.sh --full-disk mounts one, as root)";
    const std::string path = std::filesystem::absolute("Log.txt").lexically_normal().string();
    const std::string first = Batch(1), lost = Batch(2), last = Batch(3);  // about 30 KB each
    testing::internal::CaptureStderr();
    {
        TFILE log("Log.txt", "wt");
        ASSERT_EQ(log.Printf("%s", first.c_str()), static_cast<int>(first.size()));
        EXPECT_LT(log.Printf("%s", lost.c_str()), 0);
        EXPECT_LT(log.Printf("%s", lost.c_str()), 0);
        EXPECT_EQ(ReadFile("Log.txt"), first) << "a part of a batch is left in the log";

        std::filesystem::remove(Filler);
        EXPECT_EQ(log.Printf("%s", last.c_str()), static_cast<int>(last.size()));
        EXPECT_EQ(ReadFile("Log.txt"), first + last);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot write to " + path + ": No space left on device\n" + "2002 lines (" + std::to_string(2 * lost.size()) +
                  " bytes) could not be written to " + path + "\n");
    EXPECT_EQ(TNotices::TakeAll().size(), 1u);
}

// A file that may only grow (chattr +a) cannot be cut back: the part stays, and once there is
// space the next batch starts on a line of its own all the same.
TEST(LogFileOnASmallDisk, AnAppendOnlyFileKeepsThePartAndTheNextBatchStartsOnALineOfItsOwn) {
    if (!std::getenv("TEXTOUT_FULL_DISK"))
        GTEST_SKIP() << "not on a full file system of its own (run-in-scratch-dir.sh --full-disk mounts one, as root)";
    std::ofstream("Log.txt").close();
    if (std::filesystem::path::preferred_separator != '/' || std::system("chattr +a Log.txt") != 0)
        GTEST_SKIP() << "no append-only files here (chattr +a, on Linux as root)";
    const std::string first = Batch(1), lost = Batch(2), last = Batch(3);
    testing::internal::CaptureStderr();
    {
        TFILE log("Log.txt", "at");  // "w" would empty it, which an append-only file refuses
        ASSERT_EQ(log.Printf("%s", first.c_str()), static_cast<int>(first.size()));
        EXPECT_LT(log.Printf("%s", lost.c_str()), 0);
        std::filesystem::remove(Filler);
        EXPECT_EQ(log.Printf("%s", last.c_str()), static_cast<int>(last.size()));
    }
    testing::internal::GetCapturedStderr();
    TNotices::TakeAll();
    const std::string text = ReadFile("Log.txt");
    ASSERT_GT(text.size(), first.size() + 2 + last.size());
    const std::string part = text.substr(first.size(), text.size() - first.size() - 2 - last.size());
    EXPECT_EQ(text.substr(0, first.size()), first);
    EXPECT_EQ(lost.rfind(part, 0), 0u) << "what stands between is not the start of the lost batch";
    EXPECT_EQ(text.substr(first.size() + part.size()), "\r\n" + last);
}
