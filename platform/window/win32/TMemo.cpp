#include "TMemo.h"

#include "Budgets.h"
#include "Exception.h"
#include "Peer.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>
#include <string>

namespace {

// The text box is the system's EDIT control. A rich edit control puts a few lines for less, but
// holds so much memory a line that a 32-bit process runs out long before the box is full (the
// README's "Measure it" has the figures).
//
// Additions go in a pass at a time (TMemoFeed), each pass after the hand-offs and input that wait,
// and the box is painted when a paint is due (see UntilPaint), not after every put.

// The feed of the text box whose window is `box`, kept in its peer.
MemoFeed &FeedOf(HWND box) { return *static_cast<MemoPeer &>(ControlOf(box)->Window()).feed; }

// The lines in the control, and its length in characters. Its own count is of the lines it
// shows, wrapped ones too, and its own length a scan of its whole text after every change; both
// are kept here, counted again from its text whenever anyone else may have changed that: the
// user (which sets the control's modify flag, its own menu's commands too) or another program,
// whose WM_SETTEXT clears that flag.
void Recount(HWND box) {
    MemoFeed &feed = FeedOf(box);
    if (!feed.changedElsewhere && !SendMessageA(box, EM_GETMODIFY, 0, 0)) return;
    feed.changedElsewhere = false;
    const std::string text = WindowText(box);
    feed.lines = text.empty() ? 0 : 1;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++feed.lines;
    feed.length = static_cast<std::size_t>(SendMessageW(box, WM_GETTEXTLENGTH, 0, 0));
    SendMessageA(box, EM_SETMODIFY, FALSE, 0);
}

// How many characters the control makes of `text`: a character of the system's code page may be two bytes.
std::size_t Characters(const std::string &text) {
    return static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0));
}

int LinesInControl(HWND box) {
    Recount(box);
    return FeedOf(box).lines;
}

LRESULT FirstVisibleLine(HWND box) { return SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0); }

// How many whole lines the box shows at once.
int PageLines(HWND box) {
    RECT text{};
    SendMessageA(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    return std::max(static_cast<int>(text.bottom - text.top) / FeedOf(box).lineHeight, 1);
}

bool ViewAtEnd(HWND box) { return FirstVisibleLine(box) + PageLines(box) >= SendMessageA(box, EM_GETLINECOUNT, 0, 0); }

bool BarShown(HWND box) { return GetWindowLongPtrA(FeedOf(box).bar, GWL_STYLE) & WS_VISIBLE; }

// Gives the bar the box's lines and view, as the box itself gives its own bar; it is drawn with
// the next paint of its own window, not at once.
void KeepBarInStep(HWND box) {
    MemoFeed &feed = FeedOf(box);
    if (!BarShown(box)) return;
    SCROLLINFO bar{sizeof bar, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    bar.nMax = static_cast<int>(SendMessageA(box, EM_GETLINECOUNT, 0, 0)) - 1;
    bar.nPage = static_cast<UINT>(PageLines(box));
    if (!feed.tracking) {
        bar.fMask |= SIF_POS;
        bar.nPos = static_cast<int>(FirstVisibleLine(box));
    }
    if (bar.nMax == feed.shown.nMax && bar.nPage == feed.shown.nPage && (feed.tracking || bar.nPos == feed.shown.nPos)) return;
    SetScrollInfo(feed.bar, SB_CTL, &bar, FALSE);
    InvalidateRect(feed.bar, nullptr, FALSE);
    feed.shown = bar;
}

// While the box changes, its bar waits; it is brought in step once the outermost change is done,
// unless a call that ran meanwhile took the box away.
class BoxChange {
public:
    explicit BoxChange(HWND box) : box_(box), outermost_(!FeedOf(box).changing) { FeedOf(box).changing = true; }
    ~BoxChange() {
        if (!outermost_ || !ControlOf(box_)) return;
        KeepBarInStep(box_);
        FeedOf(box_).changing = false;
    }
    BoxChange(const BoxChange &) = delete;
    BoxChange &operator=(const BoxChange &) = delete;

private:
    HWND box_;
    bool outermost_;
};

// The bar at the right edge of the box's inside, its height, and the box's text beside it. The
// control sets its text's rectangle again to its whole inside whenever its size or font changes.
void Layout(HWND box) {
    MemoFeed &feed = FeedOf(box);
    TEXTMETRICA metrics{};
    HDC dc = GetDC(box);
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(box, WM_GETFONT, 0, 0));
    const HGDIOBJ before = font ? SelectObject(dc, font) : nullptr;
    GetTextMetricsA(dc, &metrics);
    if (before) SelectObject(dc, before);
    ReleaseDC(box, dc);
    feed.lineHeight = std::max(static_cast<int>(metrics.tmHeight), 1);

    RECT inside{};
    GetClientRect(box, &inside);
    const int width = BarShown(box) ? std::min(GetSystemMetrics(SM_CXVSCROLL), static_cast<int>(inside.right)) : 0;
    MoveWindow(feed.bar, inside.right - width, 0, width, inside.bottom, TRUE);
    inside.right -= width;
    SendMessageA(box, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&inside));
}

// When the box may be painted again after what it puts in. A paint of Wine's EDIT control walks
// its lines from the first, so in a full box it can cost more than a frame. So a paint comes a
// frame after the last one, or three times what that one cost, whichever is later: painting takes
// no more than a quarter of the window's time, and the box still shows its lines going in.
std::chrono::steady_clock::duration UntilPaint(HWND box) {
    const MemoFeed &feed = FeedOf(box);
    const auto due = feed.painted + std::max<std::chrono::steady_clock::duration>(TPendingText::Frame, 3 * feed.paintCost);
    return std::max<std::chrono::steady_clock::duration>(due - std::chrono::steady_clock::now(), {});
}

void CALLBACK OnPaintDue(HWND box, UINT, UINT_PTR, DWORD) {
    KillTimer(box, MemoFeed::PaintTimer);
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

// What the box puts after its last line for `text`: a line break first unless the box is empty.
std::string Addition(HWND box, const std::string &text) { return (LinesInControl(box) > 0 ? "\r\n" : "") + text; }

// The selection, anchor and caret. The control gives it in order, without which end holds the
// caret; the line the caret is on tells that where the ends are on lines of their own, else the
// caret itself, or what was last known of it while the box has not the focus.
struct Selection {
    DWORD anchor = 0, caret = 0;
};

Selection SelectionOf(HWND box, bool caretShown) {
    DWORD start = 0, end = 0;
    SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (start == end) return {start, end};
    const auto lineStart = [box](LPARAM at) { return static_cast<DWORD>(SendMessageA(box, EM_LINEINDEX, at, 0)); };
    bool atStart = false;
    if (lineStart(-1) > start) atStart = false;  // the caret's line begins after the start
    else if (lineStart(SendMessageA(box, EM_LINEFROMCHAR, end, 0)) > start) atStart = true;  // the end's does
    else if (POINT at{}; caretShown && GetCaretPos(&at))  // one line: where the caret is drawn
        atStart = static_cast<short>(LOWORD(SendMessageA(box, EM_POSFROMCHAR, start, 0))) == at.x;
    else atStart = FeedOf(box).anchor == end && FeedOf(box).caret == start;
    return atStart ? Selection{end, start} : Selection{start, end};
}

// Puts lines after the last one, leaving the user's caret and selection where they were, and the
// view too unless it was at the end, where it stays; the screen shows none of the moves between,
// and the box is painted when a paint is due, not at once. Raises std::bad_alloc, the box as it
// was, when the control did not take them; the feed has checked the room for them before.
void PutLines(HWND box, const std::string &text, int lines) {
    const BoxChange change(box);
    const Selection user = SelectionOf(box, GetFocus() == box);
    const LRESULT top = FirstVisibleLine(box);
    const bool atEnd = ViewAtEnd(box);
    const int before = LinesInControl(box);
    const std::string added = Addition(box, text);
    MemoFeed &feed = FeedOf(box);
    const auto length = static_cast<WPARAM>(feed.length);
    const std::size_t characters = Characters(added);

    SendMessageA(box, WM_SETREDRAW, FALSE, 0);
    SendMessageA(box, EM_SETSEL, length, static_cast<LPARAM>(length));
    const LRESULT shownBefore = SendMessageA(box, EM_GETLINECOUNT, 0, 0);
    feed.ownChange = true;
    SendMessageA(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
    feed.ownChange = false;
    // A control that cannot grow its text leaves it as it was (and tells its parent EN_ERRSPACE):
    // then it shows no more lines than before, where the lines put in would each have made one.
    const bool taken = SendMessageA(box, EM_GETLINECOUNT, 0, 0) - shownBefore >= (before > 0 ? lines : lines - 1);
    SendMessageA(box, EM_SETSEL, user.anchor, static_cast<LPARAM>(user.caret));
    const LRESULT scroll = atEnd ? SendMessageA(box, EM_GETLINECOUNT, 0, 0) : top - FirstVisibleLine(box);
    SendMessageA(box, EM_LINESCROLL, 0, scroll);
    SendMessageA(box, EM_SETMODIFY, FALSE, 0);
    if (taken) {
        feed.lines = before + lines;
        feed.length += characters;
    }
    SendMessageA(box, WM_SETREDRAW, TRUE, 0);
    if (!taken) throw std::bad_alloc();
    const auto wait = UntilPaint(box);
    if (wait == std::chrono::steady_clock::duration{}) {
        RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    } else {
        ValidateRect(box, nullptr);  // what the control marked for painting as it took the lines
        SetTimer(box, MemoFeed::PaintTimer, static_cast<UINT>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()), OnPaintDue);
    }
}

// The rest of a backlog goes in by a message posted to the box, which comes after the hand-offs
// posted before it: a timer would wait its shortest period, 10 ms or more, before every pass.
constexpr UINT NextPassMessage = WM_APP;

void CALLBACK OnFrame(HWND box, UINT, UINT_PTR, DWORD) {
    KillTimer(box, MemoFeed::FrameTimer);
    FeedOf(box).Pass();
}

// Messages that may change the control's text: the box recounts its lines after any of them
// but its own. The user's typing and editing keys, and the control's own menu, also set its modify
// flag; another program's WM_SETTEXT or EM_SETHANDLE clear it.
bool MayChangeText(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_SETTEXT:
    case EM_SETHANDLE:
    case EM_REPLACESEL:
    case WM_CHAR:
    case WM_IME_CHAR:
    case WM_IME_COMPOSITION:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case WM_CONTEXTMENU: return true;
    case WM_KEYDOWN: return wParam == VK_DELETE || wParam == VK_INSERT;
    default: return false;
    }
}

// What the user does with the bar, done to the box. A thumb's position comes from the bar itself:
// the message's is 16 bits, and beyond 32,767 lines would land on the wrong line.
void Scroll(HWND box, WORD action) {
    MemoFeed &feed = FeedOf(box);
    feed.tracking = action == SB_THUMBTRACK;
    SCROLLINFO bar{sizeof bar, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    switch (action) {
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        if (GetScrollInfo(feed.bar, SB_CTL, &bar)) SendMessageA(box, EM_LINESCROLL, 0, bar.nTrackPos - FirstVisibleLine(box));
        break;
    case SB_TOP: SendMessageA(box, EM_LINESCROLL, 0, -FirstVisibleLine(box)); break;
    case SB_BOTTOM: SendMessageA(box, EM_LINESCROLL, 0, SendMessageA(box, EM_GETLINECOUNT, 0, 0)); break;
    case SB_LINEUP:
    case SB_LINEDOWN:
    case SB_PAGEUP:
    case SB_PAGEDOWN: SendMessageA(box, EM_SCROLL, action, 0); break;
    default: break;
    }
}

LRESULT Handle(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    MemoFeed &feed = FeedOf(box);
    if (message == NextPassMessage) {
        feed.Pass();
        return 0;
    }
    if (message == WM_VSCROLL && reinterpret_cast<HWND>(lParam) == feed.bar) {
        Scroll(box, LOWORD(wParam));
        return 0;
    }
    if (!feed.ownChange && MayChangeText(message, wParam)) feed.changedElsewhere = true;
    if (message == EM_SETSEL) {
        feed.anchor = static_cast<DWORD>(wParam);
        feed.caret = static_cast<DWORD>(lParam);
    } else if (message == WM_KILLFOCUS) {  // the caret, the box's still, goes with the focus
        const Selection known = SelectionOf(box, true);
        feed.anchor = known.anchor;
        feed.caret = known.caret;
    }
    const auto start = std::chrono::steady_clock::now();
    const LRESULT result = CallWindowProcA(feed.control, box, message, wParam, lParam);
    if (message == WM_PAINT) {
        feed.painted = std::chrono::steady_clock::now();
        feed.paintCost = feed.painted - start;
    }
    if (message == WM_SIZE || message == WM_SETFONT || message == EM_SETMARGINS) Layout(box);
    return result;
}

// The box's window procedure before the control's: its passes, its bar, and whatever moves its
// text or view, after which the bar is brought in step.
LRESULT CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    const BoxChange change(box);
    return Handle(box, message, wParam, lParam);
}

}  // namespace

// The control keeps its text in one block of two bytes a character, which it grows at nearly every
// put by moving it to a new block while the old one is still held; and the system's code under it
// does not always survive an allocation that fails. So room for the grown block. A character of
// the system's code page is one byte or two, so the addition's bytes bound its characters: the
// pass's text is copied and converted once, by the put, not here as well.
std::size_t MemoFeed::GrowthFor(const std::string &text) const {
    constexpr std::size_t PerCharacter = Win32BoxBytesPerCharacter;
    const std::size_t lineBreak = LinesInControl(box) > 0 ? 2 : 0;  // the "\r\n" before it
    return PerCharacter * (length + lineBreak + text.size());
}

void MemoFeed::Put(const std::string &text, int count) { PutLines(box, text, count); }

void MemoFeed::Replace(const std::string &text, int count) {
    ownChange = true;
    SetWindowTextA(box, text.c_str());
    ownChange = false;
    changedElsewhere = false;
    SendMessageA(box, EM_SETMODIFY, FALSE, 0);
    lines = count;
    length = Characters(text);
}

int MemoFeed::ControlLines() const { return LinesInControl(box); }

void MemoFeed::PassAfter(std::chrono::milliseconds delay) {
    SetTimer(box, FrameTimer, static_cast<UINT>(delay.count()), OnFrame);
}

// After whatever was posted before it. A queue full of posted messages takes no more: then a
// timer, which needs no room there.
void MemoFeed::PassSoon() {
    KillTimer(box, FrameTimer);
    if (!PostMessageA(box, NextPassMessage, 0, 0)) SetTimer(box, FrameTimer, USER_TIMER_MINIMUM, OnFrame);
}

// The system paints, and serves timers, only when no posted message waits: while a backlog goes
// in, the box is painted here when a paint is due.
void MemoFeed::AfterPass() {
    if (UntilPaint(box) != std::chrono::steady_clock::duration{}) return;
    KillTimer(box, PaintTimer);
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool MemoFeed::ControlExists() const { return IsWindow(box) && ControlOf(box); }

TMemo::TMemo(TComponent *Owner) : TControl(Owner, std::make_unique<MemoPeer>()), Lines(&lines_), lines_(*this) {
    // The bar is a window inside the box: its text is not drawn over it, and screen readers find it
    // as part of the box, as they do the box's own.
    peer_->hwnd = CreateChild(Owner, "EDIT", WS_TABSTOP | WS_CLIPCHILDREN | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                              WS_EX_CLIENTEDGE);
    HWND box = peer_->hwnd;
    SendMessageA(box, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);  // 30,000 characters otherwise
    MemoPeer &peer = static_cast<MemoPeer &>(*peer_);
    peer.feed = std::make_unique<MemoFeed>(box);
    MemoFeed &feed = *peer.feed;
    feed.bar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | SBS_VERT, 0, 0, 0, 0, box, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!feed.bar) throw Exception("Cannot create the text box's scroll bar");
    SetControlOf(box, this);
    feed.control = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BoxProc)));
    Layout(box);
}

TMemo::~TMemo() {
    HWND box = peer_->hwnd;
    KillTimer(box, MemoFeed::FrameTimer);
    KillTimer(box, MemoFeed::PaintTimer);
    SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FeedOf(box).control));
    SetControlOf(box, nullptr);
}

int TMemo::AppendOnWindowThread(const char *text) { return FeedOf(peer_->hwnd).Add(text); }

void TMemo::SetTextOnWindowThread(const std::vector<std::string> &lines) { FeedOf(peer_->hwnd).SetText(lines); }

int TMemo::CountOnWindowThread() const { return FeedOf(peer_->hwnd).Count(); }

AnsiString TMemo::TextOnWindowThread() const {
    HWND box = peer_->hwnd;
    FeedOf(box).Flush();
    const std::string text = WindowText(box);
    return LinesInControl(box) > 0 ? text + "\r\n" : text;
}

void TMemo::ShowBars(Bars bars) {
    HWND box = peer_->hwnd;
    const BoxChange change(box);
    LONG_PTR bits = GetWindowLongPtrA(box, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_HSCROLL);
    if (bars.horizontal) bits |= WS_HSCROLL;
    SetWindowLongPtrA(box, GWL_STYLE, bits);
    ShowWindow(FeedOf(box).bar, bars.vertical ? SW_SHOWNA : SW_HIDE);
    FeedOf(box).shown = {};
    SetWindowPos(box, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    Layout(box);
}

TMemo::Bars TMemo::ShownBars() const {
    return {BarShown(peer_->hwnd), (GetWindowLongPtrA(peer_->hwnd, GWL_STYLE) & WS_HSCROLL) != 0};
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

int TMemo::SelCaret() const { return static_cast<int>(SelectionOf(peer_->hwnd, GetFocus() == peer_->hwnd).caret); }

int TMemo::TopLine() const { return static_cast<int>(FirstVisibleLine(peer_->hwnd)); }

void TMemo::SetTopLine(int line) { SendMessageA(peer_->hwnd, EM_LINESCROLL, 0, line - FirstVisibleLine(peer_->hwnd)); }
