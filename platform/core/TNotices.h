#pragma once

#include "AnsiString.h"

#include <functional>
#include <vector>

// What the program's user is to be told of trouble found below the window (a log that cannot be
// written), kept until the window's side takes it. The application shows each notice once, in a
// box owned by its main form, once that form is shown: a notice posted before then waits for it.
class TNotices {
public:
    // From any thread; never waits for the window.
    static void Post(const AnsiString &text);
    // The notices posted so far and not yet taken, oldest first.
    static std::vector<AnsiString> TakeAll();
    // The window's side: `announce` is called on a posting thread after each Post (and here when
    // notices already wait) until it is set to null; once that returns, it is called no more.
    // It must not wait.
    static void SetAnnounce(std::function<void()> announce);
};
