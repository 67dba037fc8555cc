#include "TNoticeBox.h"

#include "Peer.h"

#include <functional>

#include <windows.h>

namespace {

constexpr UINT WM_SHOWNOTICES = WM_APP + 2;
constexpr char NoticeClass[] = "TextOutNotices";

}  // namespace

// A message-only window of the window's thread: a message posted to it is handled there, also
// while a box's own loop runs, and dropped when the window is destroyed.
struct TNoticeBox::Peer {
    ~Peer() {
        if (window) DestroyWindow(window);
    }

    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_SHOWNOTICES) return DefWindowProcA(hwnd, message, wParam, lParam);
        reinterpret_cast<Peer *>(GetWindowLongPtrA(hwnd, GWLP_USERDATA))->show();
        return 0;
    }

    HWND window = nullptr;
    std::function<void()> show;
};

std::shared_ptr<TNoticeBox::Peer> TNoticeBox::MakePeer() {
    auto peer = std::make_shared<Peer>();
    peer->show = [this] { ShowWaiting(); };
    WNDCLASSA noticeClass{};
    noticeClass.lpfnWndProc = Peer::Procedure;
    noticeClass.hInstance = GetModuleHandleA(nullptr);
    noticeClass.lpszClassName = NoticeClass;
    RegisterClassA(&noticeClass);  // fails harmlessly when an earlier TNoticeBox registered it
    peer->window = CreateWindowExA(0, NoticeClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (peer->window) SetWindowLongPtrA(peer->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer.get()));
    return peer;
}

// Without its window (the system would not make one) the notices stay on stderr only: a post to
// no window would go to the posting thread instead.
void TNoticeBox::Schedule() {
    if (peer_->window) PostMessageA(peer_->window, WM_SHOWNOTICES, 0, 0);
}

void TNoticeBox::Show(TForm &owner, const AnsiString &text) {
    ShowMessageBox(owner.Window().hwnd, ProgramFileName(), text.c_str(), MB_OK | MB_ICONWARNING);
}
