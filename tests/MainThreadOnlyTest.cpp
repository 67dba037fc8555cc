/*
 * Checks that touching the window's controls, or a text box's pending text, from a second thread
 * ends the process with exit code 1 and a message.
 */
#include "TPendingText.h"
#include "support/ProgramFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// What belongs to the window's thread, touched from another: the process ends with a message
// instead of racing with the window.
class MainThreadOnly : public ProgramFixture {
protected:
    static void OnAnotherThread(const std::function<void()> &touch) {
        std::thread other(touch);
        // Returns only if the touch did not end the process; EXPECT_EXIT then fails, because its
        // statement ran to the end.
        other.join();
    }
};

}  // namespace

TEST_F(MainThreadOnly, WindowThingsTouchedFromAnotherThreadEndTheProgramWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TPendingText pending("\n");
    const struct {
        const char *what;
        std::function<void()> touch;
    } cases[] = {
        {"the caret", [] { Form1->Memo1->SetSelStart(0); }},
        {"the view", [] { (void)Form1->Memo1->TopLine(); }},
        {"a button's bounds", [] { Form1->Button1->SetBounds(0, 0, 10, 10); }},
        {"the form's caption", [] { Form1->SetCaption("Form2"); }},
        {"a text box's pending text", [&pending] { pending.Add("line"); }},
    };
    // Each touch runs in a child process of its own, so the exit it causes does not stop the loop.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(OnAnotherThread(c.touch), ::testing::ExitedWithCode(1), "called on a thread other than the window's");
    }
}
