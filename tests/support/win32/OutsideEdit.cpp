#include "support/OutsideEdit.h"

#include "Peer.h"

#include <windows.h>

void EditFromOutside(TMemo &memo, OutsideEdit edit, const std::string &text) {
    HWND box = memo.Window().hwnd;
    switch (edit) {
    case OutsideEdit::SetText: SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())); break;
    case OutsideEdit::ReplaceSelection: SendMessageA(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str())); break;
    case OutsideEdit::Type:
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 2, "\r\n") == 0) ++i;  // Return types a line break
            SendMessageA(box, WM_CHAR, text[i] == '\n' ? '\r' : static_cast<unsigned char>(text[i]), 1);
        }
        break;
    }
}
