#include "app/ProgramObjects.h"

#include "Exception.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// exit() closes LogFile again on its way out; the window is never shown.
[[noreturn]] void CannotStartDisplayThread(const char *reason) {
    std::fprintf(stderr, "Cannot start the display thread: %s\n", reason);
    std::exit(EXIT_FAILURE);
}

CDisplayMemoText *CreateDisplayThread() {
    try {
        return new CDisplayMemoText();
    } catch (const Exception &e) {
        CannotStartDisplayThread(e.Message.c_str());
    } catch (const std::bad_alloc &) {  // no memory for the object: raised past here it would abort
        CannotStartDisplayThread("out of memory");
    }
}

}  // namespace

// Made in this order when the program's module is initialised; LogFile is closed when it exits.
// The log is opened here, so that trouble with it is told from the start, and emptied by WinMain
// once the window is there: a start that fails before (no display, too few descriptors) leaves
// the last run's log as it was.
TFILE LogFile("Log.txt", "at");
CDisplayMemoText *DisplayMemoText = CreateDisplayThread();
TForm1 *Form1 = nullptr;
