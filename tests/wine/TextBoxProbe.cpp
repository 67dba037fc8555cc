// Looks into the running program's window from outside, as another Windows program would.
//
//     TextBoxProbe buttons        the screen position of each button's middle: "Caption x y", a line each
//     TextBoxProbe lines          how many lines the text box holds
//     TextBoxProbe text FILE      the text box's whole text, written to FILE byte for byte
//     TextBoxProbe focus          the control with the keyboard focus: "Edit", or "Button Caption",
//                                 then " default" when it has the default-button look; "none"
//     TextBoxProbe controls       the form, then each control, a line each, fields split by tabs:
//                                 class, caption, left, top, width, height, font height in pixels;
//                                 the form's rectangle is its whole window's on the screen, a
//                                 control's is within the form's client area
//     TextBoxProbe icons          the widths of the form's icons: "icon W" and "small W" (0: none)
//     TextBoxProbe common-controls
//                                 the common controls the program uses: 6, 5 for older, 0 for none
//     TextBoxProbe version EXE    the product name and version EXE carries: "NAME VERSION"
//     TextBoxProbe scroll         the text box's view and its vertical scroll bar, the control
//                                 inside it: "FIRST LINES POS PAGE MAX X Y TOP", the first line in
//                                 view and the lines it holds, the bar's position, page and range,
//                                 the screen position of a point inside its thumb when at the
//                                 end (just above the lower arrow), and of its track's top; the
//                                 arrows are as tall as the bar is wide
//     TextBoxProbe box CAPTION    the text of the message box of that caption, as shown, in UTF-8
//     TextBoxProbe answer CAPTION presses the OK button of every box of that caption, without
//                                 waiting for them
//     TextBoxProbe post CAPTION N posts N clicks of the button of that caption to the form, as
//                                 automation tools click: a form that a box disables takes them
//     TextBoxProbe flood [N]      posts N mouse moves to the text box (or without end), as fast as
//                                 they go: one refused by a full queue is posted again
//     TextBoxProbe fault KIND     makes the program's window thread fault: "overflow" its stack,
//                                 "access" a write to nowhere
//
// What a handle tells only inside the program (a font's height, an icon's size, the modules it
// loaded) is asked of ProbeHook.dll, which runs there. Exits 1 when there is no window "Form1"
// (yet), but for version, box and answer, which exit 1 when there is no such box.

#include "ProbeQuestion.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The controls a user sees, in the form itself: not the hidden labels that name some of them to
// screen readers, nor the parts of a control that are windows of their own (a scroll bar).
std::vector<HWND> Children(HWND form) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child)) children.push_back(child);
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

// Asks ProbeHook.dll (next to this program) about a window, inside the window's own process; -1
// when that cannot be done.
int Ask(HWND hwnd, ProbeQuestion question) {
    static const UINT ask = RegisterWindowMessageA("TextBoxProbe.Ask");
    static const HMODULE library = LoadLibraryA("ProbeHook.dll");
    // Through void *: the system hands out every procedure under one type.
    const auto hook = library ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void *>(GetProcAddress(library, "ProbeHook"))) : nullptr;
    HHOOK installed = hook ? SetWindowsHookExA(WH_CALLWNDPROC, hook, library, GetWindowThreadProcessId(hwnd, nullptr)) : nullptr;
    if (!installed) return -1;
    DWORD_PTR answer = 0;
    const LRESULT answered = SendMessageTimeoutA(hwnd, ask, static_cast<WPARAM>(question), 0, SMTO_ABORTIFHUNG, 10000, &answer);
    UnhookWindowsHookEx(installed);
    return answered ? static_cast<int>(answer) : -1;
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

// One value of a file's version information, in US English and Unicode as the build writes it.
std::string VersionValue(const std::vector<char> &info, const char *name) {
    void *value = nullptr;
    UINT length = 0;
    const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueA(info.data(), path.c_str(), &value, &length) || length == 0) return "(none)";
    return static_cast<const char *>(value);
}

int main(int argc, char **argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "version" && argc > 2) {
        std::vector<char> info(GetFileVersionInfoSizeA(argv[2], nullptr));
        if (info.empty() || !GetFileVersionInfoA(argv[2], 0, static_cast<DWORD>(info.size()), info.data())) return 1;
        std::printf("%s %s\n", VersionValue(info, "ProductName").c_str(), VersionValue(info, "ProductVersion").c_str());
        return 0;
    }
    if (command == "box" && argc > 2) {
        // A message box is a dialog whose text is its static control of id 0xFFFF.
        HWND box = FindWindowA("#32770", argv[2]);
        HWND text = box ? GetDlgItem(box, 0xFFFF) : nullptr;
        if (!text) return 1;
        std::wstring wide(static_cast<std::size_t>(GetWindowTextLengthW(text)) + 1, L'\0');
        wide.resize(static_cast<std::size_t>(GetWindowTextW(text, wide.data(), static_cast<int>(wide.size()))));
        std::string utf8(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                                      nullptr, 0, nullptr, nullptr)), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), static_cast<int>(utf8.size()),
                            nullptr, nullptr);
        std::fwrite(utf8.data(), 1, utf8.size(), stdout);
        return 0;
    }
    if (command == "answer" && argc > 2) {
        // Every box of that caption: one shown while another was up is inside that one's loop, and
        // the outer box can go only once the inner one has. Posted, not sent: the probe does not
        // wait on a busy window thread; its caller waits for the boxes to go.
        int answered = 0;
        for (HWND box = FindWindowExA(nullptr, nullptr, "#32770", argv[2]); box;
             box = FindWindowExA(nullptr, box, "#32770", argv[2]))
            answered += PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0) ? 1 : 0;
        return answered > 0 ? 0 : 1;
    }
    HWND form = FindWindowA(nullptr, "Form1");
    if (!form) return 1;

    if (command == "post" && argc > 3) {
        HWND button = FindWindowExA(form, nullptr, "Button", argv[2]);
        if (!button) return 1;
        for (int i = std::atoi(argv[3]); i > 0; --i)
            PostMessageA(form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return 0;
    }
    if (command == "fault" && argc > 2) {
        const std::string kind = argv[2];
        return Ask(form, kind == "overflow" ? ProbeQuestion::Overflow : ProbeQuestion::AccessViolation) == 0 ? 0 : 1;
    }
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
    if (command == "icons") {
        std::printf("icon %d\nsmall %d\n", Ask(form, ProbeQuestion::IconWidth), Ask(form, ProbeQuestion::SmallIconWidth));
        return 0;
    }
    if (command == "common-controls") {
        std::printf("%d\n", Ask(form, ProbeQuestion::CommonControls));
        return 0;
    }
    if (command == "controls") {
        // The form's font is the one its controls were given.
        const std::vector<HWND> children = Children(form);
        PrintControl(form, form, children.empty() ? 0 : Ask(children.front(), ProbeQuestion::FontHeight));
        for (HWND child : children) PrintControl(child, form, Ask(child, ProbeQuestion::FontHeight));
        return 0;
    }
    HWND box = TextBox(form);
    if (!box) return 1;
    if (command == "flood") {
        // Between two points inside the box, at its quarters.
        RECT r{};
        GetClientRect(box, &r);
        const long moves = argc > 2 ? std::atol(argv[2]) : -1;
        for (long i = 0; moves < 0 || i < moves;) {
            const LPARAM at = MAKELPARAM(i % 2 ? r.right / 4 : r.right * 3 / 4, i % 2 ? r.bottom / 4 : r.bottom * 3 / 4);
            if (PostMessageA(box, WM_MOUSEMOVE, 0, at)) ++i;
            else if (GetLastError() != ERROR_NOT_ENOUGH_QUOTA) return 1;
        }
        return 0;
    }
    const std::string text = TextOf(box);
    if (command == "lines") {
        std::size_t lines = text.empty() ? 0 : 1;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
        std::printf("%zu\n", lines);
        return 0;
    }
    if (command == "scroll") {
        HWND bar = FindWindowExA(box, nullptr, "ScrollBar", nullptr);
        SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
        RECT r{};
        if (!bar || !GetScrollInfo(bar, SB_CTL, &info) || !GetWindowRect(bar, &r)) return 1;
        const long arrow = r.right - r.left;
        std::printf("%ld %ld %d %u %d %ld %ld %ld\n", static_cast<long>(SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0)),
                    static_cast<long>(SendMessageA(box, EM_GETLINECOUNT, 0, 0)), info.nPos, info.nPage, info.nMax,
                    (r.left + r.right) / 2, r.bottom - arrow - 3, r.top + arrow);
        return 0;
    }
    if (command == "text" && argc > 2) {
        FILE *out = std::fopen(argv[2], "wb");
        if (!out) return 2;
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        return 0;
    }
    std::fprintf(stderr, "usage: TextBoxProbe buttons | lines | text FILE | scroll | focus | version EXE | box CAPTION | "
                         "icons | common-controls | controls | post CAPTION N | flood [N] | fault KIND\n");
    return 2;
}
