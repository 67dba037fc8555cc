#include "support/Keyboard.h"

#include "Peer.h"
#include "TApplication.h"
#include "TForm.h"

namespace {

// Where Tab from `from` takes the focus, or null where the window lost the focus meanwhile.
HWND TabFrom(HWND form, HWND from) {
    SetForegroundWindow(form);
    SetActiveWindow(form);
    SetFocus(from);
    Application->ProcessMessages();
    if (GetFocus() != from) return nullptr;
    // Through what the window's thread does with each message it takes: the form's own keys first.
    MSG press{from, WM_KEYDOWN, VK_TAB, 1, 0, {}};
    if (!HandleFormKey(form, press)) {
        TranslateMessage(&press);
        DispatchMessageA(&press);
    }
    MSG release{GetFocus(), WM_KEYUP, VK_TAB, static_cast<LPARAM>(0xC0000001), 0, {}};
    DispatchMessageA(&release);
    Application->ProcessMessages();
    return GetFocus();
}

}  // namespace

TControl *PressTab(TForm &form, TControl &from) {
    ShowWindow(form.Window().hwnd, SW_SHOW);
    // Other programs' windows on the same X server may take the focus at any moment: the press is
    // made again until it began and ended with the focus in this window.
    HWND focus = nullptr;
    for (int attempt = 0; attempt < 50 && !focus; ++attempt) focus = TabFrom(form.Window().hwnd, from.Window().hwnd);
    for (TComponent *component : form.Components())
        if (auto *control = dynamic_cast<TControl *>(component); control && control->Window().hwnd == focus) return control;
    return nullptr;
}
