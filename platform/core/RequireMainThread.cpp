#include "RequireMainThread.h"

#include "ProcessEnd.h"
#include "TThreadRegistry.h"

#include <cstdlib>
#include <string>

void RequireMainThread(const char *operation) {
    if (TThreadRegistry::Instance().OnMainThread()) return;
    EndProcessAtOnce(EXIT_FAILURE, std::string(operation) + " was called on a thread other than the window's; the program ends");
}
