#include "TForm.h"

#include "Exception.h"
#include "Peer.h"
#include "TButton.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A button's notification to the form; other controls' codes are left to the system.
bool OnButtonCommand(HWND control, WORD code) {
    switch (code) {
    case BN_CLICKED:
    case BN_DOUBLECLICKED:  // the second press of a double click, as a button with BS_NOTIFY reports it
        if (auto *button = dynamic_cast<TButton *>(ControlOf(control))) button->Click();
        return true;
    case BN_SETFOCUS:
    case BN_KILLFOCUS:
        // The focused button is the one Enter presses, and it looks so.
        SendMessageA(control, BM_SETSTYLE, code == BN_SETFOCUS ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *form = static_cast<TForm *>(ControlOf(hwnd));  // a window of this class is a form's
    switch (message) {
    case WM_COMMAND:
        if (lParam != 0 && OnButtonCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam))) return 0;
        break;
    case WM_ACTIVATE:
        // As a dialog: the control that has the focus when the window goes inactive gets it back.
        if (form && LOWORD(wParam) == WA_INACTIVE)
            if (HWND focus = GetFocus(); IsChild(hwnd, focus)) PeerOf(*form).focus = focus;
        break;  // the system then gives the focus to the form, on activation or restore
    case WM_SETFOCUS: {
        // The form passes the focus on: to the control that had it last, the first time to the
        // first in tab order.
        if (!form) break;
        HWND &focus = PeerOf(*form).focus;
        if (!IsChild(hwnd, focus)) focus = GetNextDlgTabItem(hwnd, nullptr, FALSE);
        if (focus) SetFocus(focus);
        return 0;
    }
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam && form) form->SessionEnding();
        return 0;
    case WM_CLOSE:
        // Closing hides the form; the window itself goes with the form object.
        ShowWindow(hwnd, SW_HIDE);
        if (form) form->Closed();
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Loads the first icon group the program carries, in the sizes of a caption and of Alt+Tab.
BOOL CALLBACK LoadFirstIcon(HMODULE module, LPCSTR, LPSTR name, LONG_PTR windowClass) {
    auto *form = reinterpret_cast<WNDCLASSEXA *>(windowClass);
    const auto load = [&](int width, int height) {
        return static_cast<HICON>(LoadImageA(module, name, IMAGE_ICON, GetSystemMetrics(width), GetSystemMetrics(height), 0));
    };
    form->hIcon = load(SM_CXICON, SM_CYICON);
    form->hIconSm = load(SM_CXSMICON, SM_CYSMICON);
    return FALSE;
}

}  // namespace

// Done here rather than by the system's dialog handling: that would make the text box take Escape
// as a dialog's Cancel and close the window, and select all its text whenever Tab comes into it.
bool HandleFormKey(HWND form, const MSG &message) {
    if (message.message != WM_KEYDOWN || !IsChild(form, message.hwnd)) return false;
    const auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    if (message.wParam == VK_TAB && !down(VK_CONTROL) && !down(VK_MENU)) {  // Ctrl+Tab stays the control's
        // The keyboard is in use: show where the focus is, where the desktop hides that until then.
        SendMessageA(form, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        if (HWND next = GetNextDlgTabItem(form, message.hwnd, down(VK_SHIFT))) SetFocus(next);
        return true;
    }
    // The default-looking button is the focused one; Space presses it by itself.
    if (message.wParam == VK_RETURN && (SendMessageA(message.hwnd, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
        SendMessageA(form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(message.hwnd), BN_CLICKED),
                     reinterpret_cast<LPARAM>(message.hwnd));
        return true;
    }
    return false;
}

const char *FormWindowClass() {
    static const char *name = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = FormProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = "TextOutForm";
        // Forms show the program's icon, as the shell does: its first icon group. A program that
        // carries none gets the system's.
        EnumResourceNamesA(windowClass.hInstance, RT_GROUP_ICON, LoadFirstIcon, reinterpret_cast<LONG_PTR>(&windowClass));
        RegisterClassExA(&windowClass);
        return windowClass.lpszClassName;
    }();
    return name;
}

TForm::TForm(TComponent *Owner) : TControl(Owner, std::make_unique<FormPeer>()) {
    peer_->hwnd = CreateWindowExA(0, FormWindowClass(), "", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (!peer_->hwnd) throw Exception("Cannot create the form's window");
    SetControlOf(peer_->hwnd, this);
}

TForm::~TForm() {
    DestroyComponents();
    SetControlOf(peer_->hwnd, nullptr);
}

int TForm::ScreenPixelsPerInch() {
    // The system's DPI once the program declares itself aware of it; 96 to a program that does not,
    // whose windows the system stretches instead.
    HDC screen = GetDC(nullptr);
    const int pixelsPerInch = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return pixelsPerInch > 0 ? pixelsPerInch : 96;
}

std::optional<TForm::ScreenRect> TForm::AvailableArea(const ScreenRect &form) {
    const RECT bounds{form.left, form.top, form.left + form.width, form.top + form.height};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoA(MonitorFromRect(&bounds, MONITOR_DEFAULTTONEAREST), &monitor)) return std::nullopt;
    const RECT &area = monitor.rcWork;  // without the task bar
    return ScreenRect{static_cast<int>(area.left), static_cast<int>(area.top), static_cast<int>(area.right - area.left),
                      static_cast<int>(area.bottom - area.top)};
}

void TForm::Show() {
    ShowWindow(peer_->hwnd, SW_SHOW);
    UpdateWindow(peer_->hwnd);
}

void TForm::Close() { SendMessageA(peer_->hwnd, WM_CLOSE, 0, 0); }

void TForm::SetCaption(const AnsiString &caption) { SetWindowTextA(peer_->hwnd, caption.c_str()); }

AnsiString TForm::Caption() const { return WindowText(peer_->hwnd); }

void TForm::SetFont(const AnsiString &name, int height) {
    HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, name.c_str());
    if (!font) return;
    for (TComponent *component : Components())
        if (auto *control = dynamic_cast<TControl *>(component))
            SendMessageA(control->Window().hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    HFONT &shared = PeerOf(*this).font;
    if (shared) DeleteObject(shared);
    shared = font;
}

AnsiString TForm::FontName() const {
    LOGFONTA font{};
    HFONT shared = PeerOf(*this).font;
    if (!shared || !GetObjectA(shared, sizeof font, &font)) return "";
    return font.lfFaceName;
}

int TForm::FontPixelHeight() const {
    LOGFONTA font{};
    HFONT shared = PeerOf(*this).font;
    if (!shared || !GetObjectA(shared, sizeof font, &font)) return 0;
    return std::abs(static_cast<int>(font.lfHeight));
}

void TForm::PutInTabOrder(const std::vector<TControl *> &ordered) {
    // Tab follows the order of the child windows; a control's label stays just before it.
    HWND after = HWND_TOP;
    for (TControl *control : ordered)
        for (HWND hwnd : {control->Window().label, control->Window().hwnd})
            if (hwnd) {
                SetWindowPos(hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                after = hwnd;
            }
}

TControl *TForm::FindNextControl(TControl *current) const {
    HWND next = GetNextDlgTabItem(peer_->hwnd, current ? current->Window().hwnd : nullptr, FALSE);
    for (TComponent *component : Components())
        if (auto *control = dynamic_cast<TControl *>(component); control && control->Window().hwnd == next) return control;
    return nullptr;
}
