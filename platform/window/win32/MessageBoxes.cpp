#include "Peer.h"

#include "Utf8.h"

#include <algorithm>
#include <vector>

namespace {

struct Box {
    HWND owner;
    std::string caption;
    std::string text;
    UINT style;
    int times;
};

// The window's thread's alone: whether a box is up, and what came while it was.
bool BoxUp = false;
std::vector<Box> Waiting;

void Show(const Box &box) {
    std::string text = box.text;
    if (box.times > 1)
        text += "\n\nThis happened " + std::to_string(box.times) + " times while the box before this one was up.";
    MessageBoxW(IsWindow(box.owner) ? box.owner : nullptr, WideFromUtf8(text).c_str(), WideFromUtf8(box.caption).c_str(),
                box.style);
}

// A quit posted while a box was up ended it, and would end any box shown after it at once.
bool Quitting() {
    MSG quit;
    return PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

}  // namespace

std::string ProgramFileName() {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return Utf8FromWide(path.substr(path.find_last_of(L"\\/") + 1));
}

void ShowMessageBox(HWND owner, const std::string &caption, const std::string &text, UINT style) {
    if (BoxUp) {
        const auto same = std::find_if(Waiting.begin(), Waiting.end(), [&](const Box &box) {
            return box.owner == owner && box.caption == caption && box.text == text && box.style == style;
        });
        if (same != Waiting.end()) ++same->times;
        else Waiting.push_back({owner, caption, text, style, 1});
        return;
    }
    struct Up {
        Up() { BoxUp = true; }
        ~Up() {
            Waiting.clear();
            BoxUp = false;
        }
    } up;
    Show({owner, caption, text, style, 1});
    while (!Waiting.empty() && !Quitting()) {
        const Box next = Waiting.front();
        Waiting.erase(Waiting.begin());
        Show(next);
    }
}
