#include "TThread.h"
#include "app/ProgramObjects.h"
#include "support/MessageBoxAnswerer.h"
#include "support/ProgramFixture.h"
#include "support/WorkerLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

// Run where "Log.txt" is a folder, or in a read-only folder, so the log could not be opened when
// the program started; the first also in a folder whose name holds é, Ω and an emoji, which the
// box shows as the system names them.
using UnopenableLog = ProgramFixture;

TEST_F(UnopenableLog, TheProgramRunsAndShowsEveryLine) {
    ASSERT_FALSE(std::filesystem::is_regular_file("Log.txt"));
    EXPECT_LT(LogFile.Printf("%s", "dropped"), 0);

    Form1->Button2->Click();
    ServeUntilLines(1 + 10 * 1001);
    TThread::TerminateAndWaitForAll();

    EXPECT_EQ(CheckWorkerLines(ShownLines(), 1), "");
    EXPECT_TRUE(raised.empty());
}

namespace {

// Ends the application's run once a message box has been shown; the run's end stops it otherwise.
class EndAfterABox : public TThread {
public:
    explicit EndAfterABox(const MessageBoxAnswerer &boxes) : TThread(false), boxes_(boxes) {}

protected:
    void Execute() override {
        for (bool shown = false; !shown && !Terminated; std::this_thread::sleep_for(std::chrono::milliseconds(1)))
            Synchronize([&] {
                if ((shown = !boxes_.Texts().empty())) Application->Terminate();
            });
    }

private:
    const MessageBoxAnswerer &boxes_;
};

}  // namespace

// The window's user learns of it once the form is shown: once, in a box the form owns, with the
// log's full path and the reason, and that the lines are still shown.
TEST_F(UnopenableLog, TheWindowsUserIsToldOnceInABox) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the box is drawn with the help of the toolkit's thread pool, whose own locks ThreadSanitizer does "
                    "not see: it takes the pool's threads reusing memory for races";
#endif
    MessageBoxAnswerer boxes;
    TThread *ender = new EndAfterABox(boxes);
    Application->Run();
    delete ender;

    // The reason is the system's; TFILE's own test holds it to each case.
    const std::string told = "Cannot open " + (std::filesystem::current_path() / "Log.txt").string() + ": ";
    const std::string still = ".\n\nLines are still shown, but they are not kept in this file.";
    ASSERT_EQ(boxes.Texts().size(), 1u);
    const std::string &text = boxes.Texts().front();
    EXPECT_EQ(text.rfind(told, 0), 0u) << text;
    EXPECT_GT(text.size(), told.size() + still.size()) << "no reason: " << text;
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), still.size())), still) << text;
}
