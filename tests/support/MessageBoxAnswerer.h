#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Answers with OK every message box that the window's thread shows while this lives, and keeps
// the text of each, in the order shown; given `instead`, runs that in place of the answer, on the
// window's thread while the box is up. Made on the window's thread, once the toolkit is up. After
// a minute it gives up: the test fails and whatever loop the window's thread is in ends, so that
// a box left unanswered, or a program that never returns, cannot hang the test.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(std::function<void()> instead = {});
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer &) = delete;
    MessageBoxAnswerer &operator=(const MessageBoxAnswerer &) = delete;

    const std::vector<std::string> &Texts() const;

private:
    static constexpr char GaveUp[] =
        "the window's thread was still in a loop a minute on: a message box went unanswered, or the program never returned";

    struct Watch;  // the backend's
    std::unique_ptr<Watch> watch_;
};
