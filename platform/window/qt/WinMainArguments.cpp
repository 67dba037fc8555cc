#include "WinMainArguments.h"

namespace {

char NoCommandLine[] = "";

}  // namespace

// No module handle, and the arguments go to the toolkit instead (TApplication::SetArguments); the
// window is shown as normal.
WinMainArguments ProcessWinMainArguments() {
    constexpr int ShowNormal = 1;
    return {nullptr, NoCommandLine, ShowNormal};
}
