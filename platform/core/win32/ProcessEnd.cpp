#include "SystemEnd.h"

#include <windows.h>

void WriteStandardErrorAtOnce(std::string_view text) noexcept {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Ends every thread where it stands, without the notifications ExitProcess gives the loaded
// libraries, which take locks a faulted or stopped thread may hold.
void TerminateThisProcess(int exitCode) noexcept {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
    ExitProcess(static_cast<UINT>(exitCode));  // only were the system to refuse the first
}
