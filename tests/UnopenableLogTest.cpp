#include "TThread.h"
#include "app/ProgramObjects.h"
#include "support/ProgramFixture.h"
#include "support/WorkerLines.h"

#include <gtest/gtest.h>

#include <filesystem>

// Run where "Log.txt" is a folder, so the log could not be opened when the program started.
using UnopenableLog = ProgramFixture;

TEST_F(UnopenableLog, TheProgramRunsAndShowsEveryLine) {
    ASSERT_TRUE(std::filesystem::is_directory("Log.txt"));
    EXPECT_LT(LogFile.Printf("%s", "dropped"), 0);

    Form1->Button2->Click();
    ServeUntilLines(1 + 10 * 1001);
    TThread::TerminateAndWaitForAll();

    EXPECT_EQ(CheckWorkerLines(ShownLines(), 1), "");
    EXPECT_TRUE(raised.empty());
}
