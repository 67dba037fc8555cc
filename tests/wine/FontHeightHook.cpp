// A hook that TextBoxProbe sets on the program's window thread, so that it runs in the program's
// process: a font handle means something only there. Asked with the message below, it answers
// with the height in pixels of the font the window was given (0 for none).

#include <windows.h>

#include <cstdlib>

extern "C" __declspec(dllexport) LRESULT CALLBACK FontHeightHook(int code, WPARAM wParam, LPARAM lParam) {
    static const UINT ask = RegisterWindowMessageA("TextBoxProbe.FontHeight");
    const auto *call = reinterpret_cast<const CWPSTRUCT *>(lParam);
    if (code == HC_ACTION && call->message == ask && InSendMessage()) {
        LOGFONTA font{};
        const auto handle = reinterpret_cast<HFONT>(SendMessageA(call->hwnd, WM_GETFONT, 0, 0));
        ReplyMessage(handle && GetObjectA(handle, sizeof font, &font) ? std::abs(static_cast<int>(font.lfHeight)) : 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
