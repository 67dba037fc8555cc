/*
 * Returns quietly on the main thread; elsewhere _Exit ends the process without running destructors
 * or atexit handlers.
 */
#include "RequireMainThread.h"

#include "TThreadRegistry.h"

#include <cstdio>
#include <cstdlib>

void RequireMainThread(const char *operation) {
    if (TThreadRegistry::Instance().OnMainThread()) return;
    std::fprintf(stderr, "%s was called on a thread other than the window's; the program ends\n", operation);
    std::_Exit(EXIT_FAILURE);
}
