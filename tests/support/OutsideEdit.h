#pragma once

#include "TMemo.h"

#include <string>

// What another program, or the user, does to a text box's control itself, past its TMemo: as
// automation sets its value, or keys are typed into it.
enum class OutsideEdit {
    SetText,           // its whole text replaced (on Windows WM_SETTEXT, as UI Automation's SetValue)
    ReplaceSelection,  // the selection replaced (on Windows EM_REPLACESEL)
    Type,              // typed at the caret
};

// On the window's thread. `text` has CR LF line breaks.
void EditFromOutside(TMemo &memo, OutsideEdit edit, const std::string &text);
