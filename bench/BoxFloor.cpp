// The floor of the Windows build's text box: how long the system's EDIT control, bare, takes to
// hold the lines of ten clicks in the fewest puts, one, in a window like the program's: the same
// manifest (so the same themed controls), font, size and scroll bar, and the same lines.
//
//     textout_boxfloor
//
// prints "box_floor_s=S": from the put's start until the box has been painted with its end in view.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// The form's text box at 96 dpi, as its form resource places it, and the font the form gives it.
constexpr RECT Box{16, 32, 16 + 369, 32 + 457};
constexpr int FontHeight = -11;
constexpr int Clicks = 10, Workers = 10, LinesPerWorker = 1001;

std::string Lines() {
    std::string text;
    char line[64];
    for (int click = 0; click < Clicks; ++click)
        for (int number = 0; number < LinesPerWorker; ++number)
            for (int worker = 1; worker <= Workers; ++worker) {
                std::snprintf(line, sizeof line, "\r\n[#%d] The Thread has number %d", click * Workers + worker, number);
                text += line;
            }
    return text;
}

}  // namespace

int main() {
    WNDCLASSA form{};
    form.lpfnWndProc = DefWindowProcA;
    form.hInstance = GetModuleHandleA(nullptr);
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = "BoxFloorForm";
    RegisterClassA(&form);
    HWND window = CreateWindowExA(0, form.lpszClassName, "Form1", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 213, 114, 436, 675,
                                  nullptr, nullptr, form.hInstance, nullptr);
    HWND box = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "Memo1",
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, Box.left,
                               Box.top, Box.right - Box.left, Box.bottom - Box.top, window, nullptr, form.hInstance, nullptr);
    if (!window || !box) {
        std::fprintf(stderr, "cannot make the window\n");
        return 1;
    }
    HFONT font = CreateFontA(FontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(box, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);  // shown and painted, empty

    const std::string text = Lines();
    const auto start = std::chrono::steady_clock::now();
    const LRESULT length = SendMessageW(box, WM_GETTEXTLENGTH, 0, 0);
    SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(length), length);
    SendMessageA(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    UpdateWindow(box);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("box_floor_s=%.4f lines=%ld\n", seconds, static_cast<long>(SendMessageA(box, EM_GETLINECOUNT, 0, 0)));
    DestroyWindow(window);
    DeleteObject(font);
    return 0;
}
