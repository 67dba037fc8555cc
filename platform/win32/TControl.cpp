/*
 * Creates the child windows behind controls, reads their text, and places, measures and destroys
 * them. The constructor makes only an empty peer; a derived class stores its window there, and the
 * bounds methods work on that handle.
 */
#include "TControl.h"

#include "Peer.h"

#include "Exception.h"

#include <string>

HWND ParentWindowOf(TComponent *owner) {
    auto *control = dynamic_cast<TControl *>(owner);
    return control ? control->Window().hwnd : nullptr;
}

HFONT FontOf(TComponent *owner) {
    auto *control = dynamic_cast<TControl *>(owner);
    return control ? control->Window().font : nullptr;
}

HWND CreateChild(TComponent *owner, const char *windowClass, DWORD style, DWORD exStyle) {
    HWND hwnd = CreateWindowExA(exStyle, windowClass, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                                ParentWindowOf(owner), nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!hwnd) throw Exception(std::string("Cannot create a window of class ") + windowClass);
    // The font is lent: it stays in the owner's peer, whose destructor deletes it, and the new
    // control's own peer holds none.
    if (HFONT font = FontOf(owner)) SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return hwnd;
}

std::string WindowText(HWND hwnd) {
    // One char more than the length, for the null that GetWindowTextA writes; its return value
    // then trims the string. "OK" needs 3 chars and ends as 2.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

TControl::TControl(TComponent *Owner) : TComponent(Owner), peer_(std::make_unique<Peer>()) {}

TControl::~TControl() {
    DestroyComponents();  // the controls inside first, while this window still holds theirs
    if (peer_->hwnd) DestroyWindow(peer_->hwnd);
    // The font goes after the window, so that no window still uses it when it is deleted.
    if (peer_->font) DeleteObject(peer_->font);
}

namespace {

// The window's rectangle: for a control, within its parent's client area; for a form, on screen.
RECT BoundsOf(HWND hwnd) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    // GetWindowRect answers in screen coordinates. The RECT is converted as two points: with the
    // parent's client area at (100, 200), a corner at (110, 230) becomes (10, 30).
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
    // A client rectangle starts at (0, 0), so its right edge is the width.
    return static_cast<int>(r.right);
}
int TControl::ClientHeight() const {
    RECT r{};
    GetClientRect(peer_->hwnd, &r);
    return static_cast<int>(r.bottom);
}
