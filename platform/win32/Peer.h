#pragma once

#include "TControl.h"

#include <string>

#include <windows.h>

// The system's side of a control: its window, the hidden label that names it to screen readers
// when it has one, and for a form the font its controls share and the control the form passes the
// focus on to (the one that had it when the window went inactive).
struct TControl::Peer {
    HWND hwnd = nullptr;
    HWND label = nullptr;
    HFONT font = nullptr;
    HWND focus = nullptr;
};

// The window that a control made by `owner` goes into.
HWND ParentWindowOf(TComponent *owner);
// The font a control made by `owner` takes; null for the system's.
HFONT FontOf(TComponent *owner);

// Creates a control's window inside its owner's, in the owner's font.
HWND CreateChild(TComponent *owner, const char *windowClass, DWORD style, DWORD exStyle = 0);

// A window's text: its caption, or an edit control's contents.
std::string WindowText(HWND hwnd);

// The window class of forms, registered once.
const char *FormWindowClass();
