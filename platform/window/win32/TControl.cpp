#include "TControl.h"

#include "Peer.h"

#include "Exception.h"
#include "TForm.h"

#include <memory>
#include <string>
#include <utility>

HWND ParentWindowOf(TComponent *owner) {
    auto *control = dynamic_cast<TControl *>(owner);
    return control ? control->Window().hwnd : nullptr;
}

HFONT FontOf(TComponent *owner) {
    auto *form = dynamic_cast<TForm *>(owner);
    return form ? PeerOf(*form).font : nullptr;
}

FormPeer::~FormPeer() {
    if (font) DeleteObject(font);
}

FormPeer &PeerOf(const TForm &form) { return static_cast<FormPeer &>(form.Window()); }

HWND CreateChild(TComponent *owner, const char *windowClass, DWORD style, DWORD exStyle) {
    HWND hwnd = CreateWindowExA(exStyle, windowClass, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                                ParentWindowOf(owner), nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!hwnd) throw Exception(std::string("Cannot create a window of class ") + windowClass);
    if (HFONT font = FontOf(owner)) SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return hwnd;
}

void SetControlOf(HWND hwnd, TControl *control) { SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control)); }

TControl *ControlOf(HWND hwnd) { return reinterpret_cast<TControl *>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)); }

std::string WindowText(HWND hwnd) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

TControl::TControl(TComponent *Owner) : TControl(Owner, std::make_unique<Peer>()) {}

TControl::TControl(TComponent *Owner, std::unique_ptr<Peer> peer) : TComponent(Owner), peer_(std::move(peer)) {}

TControl::~TControl() {
    DestroyComponents();  // the controls inside first, while this window still holds theirs
    if (peer_->hwnd) DestroyWindow(peer_->hwnd);
    if (peer_->label) DestroyWindow(peer_->label);
}

namespace {

// The window's rectangle: for a control, within its parent's client area; for a form, on screen.
RECT BoundsOf(HWND hwnd) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    if (HWND parent = GetParent(hwnd)) MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

}  // namespace

void TControl::SetBounds(int Left, int Top, int Width, int Height) { MoveWindow(peer_->hwnd, Left, Top, Width, Height, TRUE); }
int TControl::Left() const { return static_cast<int>(BoundsOf(peer_->hwnd).left); }
int TControl::Top() const { return static_cast<int>(BoundsOf(peer_->hwnd).top); }
int TControl::Width() const {
    const RECT r = BoundsOf(peer_->hwnd);
    return static_cast<int>(r.right - r.left);
}
int TControl::Height() const {
    const RECT r = BoundsOf(peer_->hwnd);
    return static_cast<int>(r.bottom - r.top);
}
int TControl::ClientWidth() const {
    RECT r{};
    GetClientRect(peer_->hwnd, &r);
    return static_cast<int>(r.right);
}
int TControl::ClientHeight() const {
    RECT r{};
    GetClientRect(peer_->hwnd, &r);
    return static_cast<int>(r.bottom);
}

// The system's accessibility names a control without a caption of its own, as an edit, by the label
// just before it in z-order: a static control that is never shown here.
void TControl::SetAccessibleName(const AnsiString &name) {
    if (!peer_->label) {
        peer_->label = CreateWindowExA(0, "STATIC", "", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, GetParent(peer_->hwnd),
                                       nullptr, GetModuleHandleA(nullptr), nullptr);
        if (!peer_->label) throw Exception("Cannot create the label that names " + name.ToStdString());
        // A new window goes last in z-order: the label is moved to just before the control.
        HWND above = GetWindow(peer_->hwnd, GW_HWNDPREV);
        SetWindowPos(peer_->label, above ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    SetWindowTextA(peer_->label, name.c_str());
}
