#include "WinMainArguments.h"

namespace {

char NoCommandLine[] = "";

}  // namespace

// No module handle, and the arguments go to the toolkit instead (TApplication::SetArguments); the
// window is shown as normal. The process's start (ProcessStart.cpp) keeps ProcessArguments'.
WinMainArguments ProcessWinMainArguments() {
    constexpr int ShowNormal = 1;
    return {nullptr, NoCommandLine, ShowNormal};
}
