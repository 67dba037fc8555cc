#include "TButton.h"

#include "Peer.h"

#include <string>

TButton::TButton(TComponent *Owner) : TControl(Owner) {
    // BS_NOTIFY: the form hears when it gains and loses the focus.
    peer_->hwnd = CreateChild(Owner, "BUTTON", WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY);
    // The form's window procedure finds the button of a click through this.
    SetControlOf(peer_->hwnd, this);
}

TButton::~TButton() = default;

void TButton::SetCaption(const AnsiString &caption) { SetWindowTextA(peer_->hwnd, caption.c_str()); }

AnsiString TButton::Caption() const { return WindowText(peer_->hwnd); }
