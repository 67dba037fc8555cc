#include "app/ProgramObjects.h"

#include "Exception.h"
#include "ProcessEnd.h"

#include <cstdlib>
#include <new>
#include <string>

namespace {

// Nothing has been logged and no thread of the program runs; the window is never shown.
[[noreturn]] void CannotStartDisplayThread(const char *reason) {
    EndProcessAtOnce(EXIT_FAILURE, std::string("Cannot start the display thread: ") + reason);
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
