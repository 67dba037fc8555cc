#include "app/ProgramObjects.h"

#include "Exception.h"

#include <cstdio>
#include <cstdlib>

namespace {

CDisplayMemoText *CreateDisplayThread() {
    try {
        return new CDisplayMemoText();
    } catch (const Exception &e) {
        // exit() closes LogFile again on its way out; the window is never shown.
        std::fprintf(stderr, "Cannot start the display thread: %s\n", e.Message.c_str());
        std::exit(EXIT_FAILURE);
    }
}

}  // namespace

// Made in this order when the program's module is initialised; LogFile is closed when it exits.
TFILE LogFile("Log.txt", "wt");
CDisplayMemoText *DisplayMemoText = CreateDisplayThread();
TForm1 *Form1 = nullptr;
