/*
 * Runs the program's form inside the test process, with the test in place of the application's own
 * loop. SetUp makes Form1 and empties the log, the Serve methods process messages until a
 * condition holds, and the readers then split the text box or the log into lines. Malformed text
 * is a non-fatal failure, and the lines ahead of the fault are still returned.
 */
#include "ProgramFixture.h"

#include "ScratchDir.h"
#include "TThread.h"
#include "WorkerLines.h"

#include <chrono>
#include <thread>

void ProgramFixture::SetUp() {
    Application->Initialize();
    Application->OnException = [this](const Exception &e) { raised.push_back(e.Message.ToStdString()); };
    Application->CreateForm(&Form1);
    LogFile.Empty();
}

void ProgramFixture::TearDown() {
    TThread::TerminateAndWaitForAll();
    // The handler captured this fixture, so it must not stay set after the fixture has gone.
    Application->OnException = nullptr;
}

void ProgramFixture::ServeUntil(const std::function<bool()> &ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!ready()) {
        // ASSERT_LT leaves only this function: after a timeout the caller still runs on, with the
        // failure recorded.
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "gave up waiting";
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void ProgramFixture::ServeUntilLines(int count) {
    ServeUntil([&] { return Form1->Memo1->Lines->Count() >= count; });
}

std::vector<std::string> ProgramFixture::MemoLines() {
    std::vector<std::string> lines;
    EXPECT_EQ(SplitCrLfLines(Form1->Memo1->Lines->Text().ToStdString(), lines), "");
    return lines;
}

std::vector<std::string> ProgramFixture::ShownLines() {
    std::vector<std::string> lines = MemoLines();
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return lines;
    EXPECT_EQ(lines.front(), "Memo1");
    lines.erase(lines.begin());
    return lines;
}

std::string ProgramFixture::LogBytes() {
    return ReadFile("Log.txt");
}

std::vector<std::string> ProgramFixture::LogLines() {
    std::vector<std::string> lines;
    EXPECT_EQ(SplitCrLfLines(LogBytes(), lines), "");
    return lines;
}
