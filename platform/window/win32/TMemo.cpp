#include "TMemo.h"

#include "Peer.h"

#include <chrono>
#include <memory>
#include <string>

namespace {

// The text box is the system's EDIT control. Under Wine a rich edit control costs less for a put
// of a few lines (2 ms to EDIT's 17 to 30), but about 6.5 KB of memory a line: a 32-bit process runs
// out near 280,000 lines, where EDIT holds a million in about 60 MB.
//
// Additions are gathered and put in once a frame, a backlog in passes within the pending text's
// budget, each pass after the hand-offs and input that wait, and the box painted once a frame.

// The feed of the text box whose window is `box`, kept in its peer.
MemoFeed &FeedOf(HWND box) { return *ControlOf(box)->Window().feed; }

// The lines in the control. Its own count is of the lines it shows, wrapped ones too; the lines
// it holds are counted here, again from its text whenever the user has changed that.
int ControlLines(HWND box) {
    MemoFeed &feed = FeedOf(box);
    if (SendMessageA(box, EM_GETMODIFY, 0, 0)) {
        const std::string text = WindowText(box);
        feed.lines = text.empty() ? 0 : 1;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++feed.lines;
        SendMessageA(box, EM_SETMODIFY, FALSE, 0);
    }
    return feed.lines;
}

bool ViewAtEnd(HWND box) {
    SCROLLINFO bar{sizeof bar, SIF_ALL, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(box, SB_VERT, &bar)) return true;
    return bar.nPos + static_cast<int>(bar.nPage) > bar.nMax;
}

LRESULT FirstVisibleLine(HWND box) { return SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0); }

// Puts lines after the last one, leaving the user's caret and selection where they were, and the
// view too unless it was at the end, where it stays; the screen shows none of the moves between.
void Put(HWND box, const std::string &text, int lines) {
    DWORD start = 0, end = 0;
    SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const LRESULT top = FirstVisibleLine(box);
    const bool atEnd = ViewAtEnd(box);
    const int before = ControlLines(box);
    const LRESULT length = SendMessageW(box, WM_GETTEXTLENGTH, 0, 0);  // kept at hand; the ANSI length is a scan

    SendMessageA(box, WM_SETREDRAW, FALSE, 0);
    SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(length), length);
    SendMessageA(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(((before > 0 ? "\r\n" : "") + text).c_str()));
    SendMessageA(box, EM_SETSEL, start, static_cast<LPARAM>(end));
    const LRESULT scroll = atEnd ? SendMessageA(box, EM_GETLINECOUNT, 0, 0) : top - FirstVisibleLine(box);
    SendMessageA(box, EM_LINESCROLL, 0, scroll);
    SendMessageA(box, EM_SETMODIFY, FALSE, 0);
    FeedOf(box).lines = before + lines;
    SendMessageA(box, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

// The rest of a backlog goes in by a message posted to the box, which comes after the hand-offs
// posted before it: a timer would wait its shortest period, 10 ms or more, before every pass.
constexpr UINT NextPassMessage = WM_APP;

void Pass(HWND box) {
    MemoFeed &feed = FeedOf(box);
    if (!feed.pending.PutPass([box](const std::string &text, int lines) { Put(box, text, lines); })) {
        feed.scheduled = false;
        return;
    }
    // The system paints only when no posted message waits: while a backlog goes in, here, once a frame.
    if (std::chrono::steady_clock::now() - feed.painted >= TPendingText::Frame) UpdateWindow(box);
    PostMessageA(box, NextPassMessage, 0, 0);
}

void CALLBACK OnFrame(HWND box, UINT, UINT_PTR, DWORD) {
    KillTimer(box, MemoFeed::FrameTimer);
    Pass(box);
}

// The box's window procedure before the control's: the next pass, when it was painted, and a thumb
// drag, which reaches the control with its position in 16 bits and beyond 32,767 lines would land
// on the wrong line; the scroll bar itself knows the whole position.
LRESULT CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == NextPassMessage) {
        Pass(box);
        return 0;
    }
    if (message == WM_PAINT) {
        const LRESULT result = CallWindowProcA(FeedOf(box).control, box, message, wParam, lParam);
        FeedOf(box).painted = std::chrono::steady_clock::now();
        return result;
    }
    if (message == WM_VSCROLL && (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION)) {
        SCROLLINFO bar{sizeof bar, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        if (GetScrollInfo(box, SB_VERT, &bar)) {
            SendMessageA(box, EM_LINESCROLL, 0, bar.nTrackPos - FirstVisibleLine(box));
            return 0;
        }
    }
    return CallWindowProcA(FeedOf(box).control, box, message, wParam, lParam);
}

}  // namespace

TMemo::TMemo(TComponent *Owner) : TControl(Owner), Lines(&lines_), lines_(*this) {
    peer_->hwnd = CreateChild(Owner, "EDIT", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                              WS_EX_CLIENTEDGE);
    HWND box = peer_->hwnd;
    SendMessageA(box, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);  // 30,000 characters otherwise
    peer_->feed = std::make_unique<MemoFeed>();
    SetControlOf(box, this);
    peer_->feed->control = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BoxProc)));
}

TMemo::~TMemo() {
    HWND box = peer_->hwnd;
    KillTimer(box, MemoFeed::FrameTimer);
    SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(peer_->feed->control));
    SetControlOf(box, nullptr);
}

int TMemo::AppendOnWindowThread(const char *text) {
    MemoFeed &feed = FeedOf(peer_->hwnd);
    const int index = CountOnWindowThread();
    feed.pending.Add(text);
    if (!feed.scheduled) {
        SetTimer(peer_->hwnd, MemoFeed::FrameTimer, static_cast<UINT>(TPendingText::Frame.count()), OnFrame);
        feed.scheduled = true;
    }
    return index;
}

void TMemo::SetTextOnWindowThread(const std::vector<std::string> &lines) {
    MemoFeed &feed = FeedOf(peer_->hwnd);
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    feed.pending.Clear();
    SetWindowTextA(peer_->hwnd, text.c_str());
    SendMessageA(peer_->hwnd, EM_SETMODIFY, FALSE, 0);
    feed.lines = static_cast<int>(lines.size());
}

int TMemo::CountOnWindowThread() const { return ControlLines(peer_->hwnd) + FeedOf(peer_->hwnd).pending.Lines(); }

AnsiString TMemo::TextOnWindowThread() const {
    HWND box = peer_->hwnd;
    FeedOf(box).pending.PutAll([box](const std::string &text, int lines) { Put(box, text, lines); });
    const std::string text = WindowText(box);
    return ControlLines(box) > 0 ? text + "\r\n" : text;
}

void TMemo::SetScrollBars(TScrollStyle style) {
    LONG_PTR bits = GetWindowLongPtrA(peer_->hwnd, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_VSCROLL | WS_HSCROLL);
    if (style == ssVertical || style == ssBoth) bits |= WS_VSCROLL;
    if (style == ssHorizontal || style == ssBoth) bits |= WS_HSCROLL;
    SetWindowLongPtrA(peer_->hwnd, GWL_STYLE, bits);
    SetWindowPos(peer_->hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

TScrollStyle TMemo::ScrollBars() const {
    const LONG_PTR bits = GetWindowLongPtrA(peer_->hwnd, GWL_STYLE);
    const bool vertical = bits & WS_VSCROLL, horizontal = bits & WS_HSCROLL;
    return vertical ? (horizontal ? ssBoth : ssVertical) : (horizontal ? ssHorizontal : ssNone);
}

bool TMemo::WordWrap() const { return !(GetWindowLongPtrA(peer_->hwnd, GWL_STYLE) & ES_AUTOHSCROLL); }

int TMemo::SelStart() const {
    DWORD start = 0;
    SendMessageA(peer_->hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    return static_cast<int>(start);
}

void TMemo::SetSelStart(int start) { SendMessageA(peer_->hwnd, EM_SETSEL, static_cast<WPARAM>(start), start); }

int TMemo::SelLength() const {
    DWORD start = 0, end = 0;
    SendMessageA(peer_->hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(end - start);
}

void TMemo::SetSelLength(int length) {
    const int start = SelStart();
    SendMessageA(peer_->hwnd, EM_SETSEL, static_cast<WPARAM>(start), start + length);
}

int TMemo::TopLine() const { return static_cast<int>(FirstVisibleLine(peer_->hwnd)); }

void TMemo::SetTopLine(int line) { SendMessageA(peer_->hwnd, EM_LINESCROLL, 0, line - FirstVisibleLine(peer_->hwnd)); }
