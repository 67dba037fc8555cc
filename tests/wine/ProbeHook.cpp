// A hook that TextBoxProbe sets on the program's window thread, so that it runs in the program's
// process: the handles of a window's font and icons mean something only there, and the common
// controls asked about are that process's. Asked with the
// message "TextBoxProbe.Ask", it answers what wParam asks of the window (ProbeQuestion.h), 0 where
// the window has none.

#include "ProbeQuestion.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

int FontHeight(HWND hwnd) {
    LOGFONTA font{};
    const auto handle = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
    return handle && GetObjectA(handle, sizeof font, &font) ? std::abs(static_cast<int>(font.lfHeight)) : 0;
}

int IconWidth(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return 0;
    BITMAP mask{};
    GetObjectA(info.hbmMask, sizeof mask, &mask);
    DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    return static_cast<int>(mask.bmWidth);
}

// The common controls a program's manifest asks for are loaded, when its first such control is
// made, from the side-by-side store: version 6 from its folder of that version. (The module's own
// version information says 5.81 under Wine, whichever it is.)
int CommonControlsVersion() {
    HMODULE library = GetModuleHandleA("comctl32.dll");
    char path[MAX_PATH] = "";
    if (!library || !GetModuleFileNameA(library, path, MAX_PATH)) return 0;
    CharLowerA(path);
    return std::strstr(path, "\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6.") ? 6 : 5;
}

volatile int *volatile Nowhere = nullptr;

int Recurse(int depth) {
    volatile char frame[512];
    frame[depth % sizeof frame] = static_cast<char>(depth);
    return depth < 1 << 30 ? Recurse(depth + 1) + frame[(depth + 1) % sizeof frame] : 0;
}

LRESULT CALLBACK FaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_APP) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (static_cast<ProbeQuestion>(wParam) == ProbeQuestion::Overflow) return Recurse(0);
    *Nowhere = 1;
    return 0;
}

// The fault comes in a message of the program's own loop: one inside the hook would be inside the
// system's delivery of the probe's question, which Wine guards.
void Fault(WPARAM question) {
    if (question != static_cast<WPARAM>(ProbeQuestion::Overflow) && question != static_cast<WPARAM>(ProbeQuestion::AccessViolation))
        return;
    WNDCLASSA faultClass{};
    faultClass.lpfnWndProc = FaultProc;
    faultClass.hInstance = GetModuleHandleA("ProbeHook.dll");
    faultClass.lpszClassName = "ProbeFault";
    RegisterClassA(&faultClass);
    HWND window = CreateWindowExA(0, "ProbeFault", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, faultClass.hInstance, nullptr);
    PostMessageA(window, WM_APP, question, 0);
}

int Answer(HWND hwnd, WPARAM question) {
    switch (static_cast<ProbeQuestion>(question)) {
    case ProbeQuestion::FontHeight: return FontHeight(hwnd);
    case ProbeQuestion::IconWidth: return IconWidth(reinterpret_cast<HICON>(GetClassLongPtrA(hwnd, GCLP_HICON)));
    case ProbeQuestion::SmallIconWidth: return IconWidth(reinterpret_cast<HICON>(GetClassLongPtrA(hwnd, GCLP_HICONSM)));
    case ProbeQuestion::CommonControls: return CommonControlsVersion();
    default: return 0;
    }
    return 0;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK ProbeHook(int code, WPARAM wParam, LPARAM lParam) {
    static const UINT ask = RegisterWindowMessageA("TextBoxProbe.Ask");
    const auto *call = reinterpret_cast<const CWPSTRUCT *>(lParam);
    if (code == HC_ACTION && call->message == ask && InSendMessage()) {
        ReplyMessage(Answer(call->hwnd, call->wParam));
        Fault(call->wParam);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
