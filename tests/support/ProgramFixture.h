#pragma once

#include "TApplication.h"
#include "app/ProgramObjects.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The real program in this process, its window offscreen: the program-wide objects were made
// when the process started (in a scratch folder of its own, so "Log.txt" is this test's), and
// SetUp does what WinMain does before Run. TearDown ends every thread, as the close of the
// window does.
class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Serves the window's thread until `ready` holds; fails the test after a minute.
    void ServeUntil(const std::function<bool()> &ready);
    // Serves the window's thread until the text box holds `count` lines.
    void ServeUntilLines(int count);

    std::vector<std::string> MemoLines();
    std::vector<std::string> ShownLines();  // the lines below "Memo1", which must stay first
    std::vector<std::string> LogLines();  // also checks that every line ends in CR LF
    std::string LogBytes();

    std::vector<std::string> raised;  // what reached the application's exception handling
};
