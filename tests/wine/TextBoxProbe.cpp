// Looks into the running program's window from outside, as another Windows program would.
//
//     TextBoxProbe buttons        the screen position of each button's middle: "Caption x y", a line each
//     TextBoxProbe lines          how many lines the text box holds
//     TextBoxProbe text FILE      the text box's whole text, written to FILE byte for byte
//     TextBoxProbe controls       the form, then each control, a line each, fields split by tabs:
//                                 class, caption, left, top, width, height, font height in pixels;
//                                 the form's rectangle is its whole window's on the screen, a
//                                 control's is within the form's client area
//
// Exits 1 when there is no window "Form1" (yet).

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

BOOL CALLBACK Collect(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND> *>(list)->push_back(child);
    return TRUE;
}

std::vector<HWND> Children(HWND form) {
    std::vector<HWND> children;
    EnumChildWindows(form, Collect, reinterpret_cast<LPARAM>(&children));
    return children;
}

std::string ClassOf(HWND hwnd) {
    char name[64] = "";
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

std::string TextOf(HWND hwnd) {
    const LRESULT length = SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied = SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

// The height of a window's font, asked of FontHeightHook.dll (next to this program) inside the
// window's own process; -1 when that cannot be done.
int FontHeightOf(HWND hwnd) {
    static const UINT ask = RegisterWindowMessageA("TextBoxProbe.FontHeight");
    static const HMODULE library = LoadLibraryA("FontHeightHook.dll");
    // Through void *: the system hands out every procedure under one type.
    const auto hook = library ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void *>(GetProcAddress(library, "FontHeightHook"))) : nullptr;
    HHOOK installed = hook ? SetWindowsHookExA(WH_CALLWNDPROC, hook, library, GetWindowThreadProcessId(hwnd, nullptr)) : nullptr;
    if (!installed) return -1;
    DWORD_PTR height = 0;
    const LRESULT answered = SendMessageTimeoutA(hwnd, ask, 0, 0, SMTO_ABORTIFHUNG, 10000, &height);
    UnhookWindowsHookEx(installed);
    return answered ? static_cast<int>(height) : -1;
}

void PrintControl(HWND hwnd, HWND form, int fontHeight) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    if (hwnd != form) MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT *>(&r), 2);
    std::printf("%s\t%s\t%ld\t%ld\t%ld\t%ld\t%d\n", ClassOf(hwnd).c_str(), TextOf(hwnd).c_str(), r.left, r.top,
                r.right - r.left, r.bottom - r.top, fontHeight);
}

HWND TextBox(HWND form) {
    for (HWND child : Children(form))
        if (_stricmp(ClassOf(child).c_str(), "Edit") == 0) return child;
    return nullptr;
}

}  // namespace

int main(int argc, char **argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    HWND form = FindWindowA(nullptr, "Form1");
    if (!form) return 1;

    if (command == "buttons") {
        for (HWND child : Children(form))
            if (_stricmp(ClassOf(child).c_str(), "Button") == 0) {
                RECT r{};
                GetWindowRect(child, &r);
                std::printf("%s %ld %ld\n", TextOf(child).c_str(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
            }
        return 0;
    }
    if (command == "controls") {
        // The form's font is the one its controls were given.
        const std::vector<HWND> children = Children(form);
        PrintControl(form, form, children.empty() ? 0 : FontHeightOf(children.front()));
        for (HWND child : children) PrintControl(child, form, FontHeightOf(child));
        return 0;
    }
    HWND box = TextBox(form);
    if (!box) return 1;
    const std::string text = TextOf(box);
    if (command == "lines") {
        std::size_t lines = text.empty() ? 0 : 1;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
        std::printf("%zu\n", lines);
        return 0;
    }
    if (command == "text" && argc > 2) {
        FILE *out = std::fopen(argv[2], "wb");
        if (!out) return 2;
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        return 0;
    }
    std::fprintf(stderr, "usage: TextBoxProbe buttons | lines | text FILE | controls\n");
    return 2;
}
