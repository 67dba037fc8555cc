#include "StandardError.h"

#include "Utf8.h"

#include <cstdio>

#include <windows.h>

void WriteStandardError(const std::string &text) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (error != INVALID_HANDLE_VALUE && error && GetConsoleMode(error, &mode)) {
        std::fflush(stderr);  // what the C runtime still holds goes first
        const std::wstring wide = WideFromUtf8(text);
        DWORD written = 0;
        WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    // The C runtime's fwrite holds stderr's text until exit, unlike its fprintf.
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}
