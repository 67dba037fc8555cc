// Looks into the running program's window from outside, as another Windows program would.
//
//     TextBoxProbe buttons        the screen position of each button's middle: "Caption x y", a line each
//     TextBoxProbe lines          how many lines the text box holds
//     TextBoxProbe text FILE      the text box's whole text, written to FILE byte for byte
//     TextBoxProbe focus          the control with the keyboard focus: "Edit", or "Button Caption",
//                                 then " default" when it has the default-button look; "none"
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
    if (command == "focus") {
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &thread) || !IsChild(form, thread.hwndFocus)) {
            std::printf("none\n");
            return 0;
        }
        const std::string name = ClassOf(thread.hwndFocus);
        if (_stricmp(name.c_str(), "Button") != 0) {
            std::printf("%s\n", name.c_str());
            return 0;
        }
        const bool isDefault = (GetWindowLongA(thread.hwndFocus, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        std::printf("%s %s%s\n", name.c_str(), TextOf(thread.hwndFocus).c_str(), isDefault ? " default" : "");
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
    std::fprintf(stderr, "usage: TextBoxProbe buttons | lines | text FILE | focus\n");
    return 2;
}
