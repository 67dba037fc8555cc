/*
 * Backs the memo with a multiline EDIT window and batches what is appended to it. Appending only
 * extends a pending string and starts a timer; each tick moves a limited number of lines into the
 * control until none are left. The batch state hangs on the window's user data, where the timer
 * callback, which gets only the handle, can find it. Counts include pending lines, and reading the
 * text flushes them first.
 */
#include "TMemo.h"

#include "Peer.h"

#include <string>

namespace {

// The text box's additions, gathered and put into the control once a frame: one replacement and
// one redraw however many additions arrive. A pass puts in at most FrameLines lines.
struct Gathered {
    static constexpr UINT FrameMs = 33;
    static constexpr int FrameLines = 2000;

    int lines = 0;         // lines in the control
    std::string pending;   // additions not yet in it, in order, CR LF between them
    int pendingLines = 0;
    bool timing = false;
};

// Valid only between the constructor, which stores the pointer, and the destructor, which frees
// it.
Gathered &GatheredOf(HWND edit) { return *reinterpret_cast<Gathered *>(GetWindowLongPtrA(edit, GWLP_USERDATA)); }

int LineBreaks(const std::string &text) {
    int count = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++count;
    return count;
}

void Flush(HWND edit, int maxLines) {
    Gathered &g = GatheredOf(edit);
    if (g.pendingLines == 0) return;
    std::size_t cut = g.pending.size();
    int lines = g.pendingLines;
    if (maxLines >= 0 && g.pendingLines > maxLines) {
        cut = 0;
        // Finds the break that ends line maxLines; pendingLines is one more than the breaks in
        // pending, so it exists. With maxLines 2 and "a", "b", "c" pending, cut goes to 1, then 4:
        // "a" and "b" go in.
        for (int i = 0; i < maxLines; ++i) cut = g.pending.find("\r\n", i == 0 ? 0 : cut + 2);
        lines = maxLines;
    }
    // One addition starts on a new line after the current last one.
    const std::string text = (g.lines > 0 ? "\r\n" : "") + g.pending.substr(0, cut);
    const int end = GetWindowTextLengthA(edit);
    // An empty selection at the end turns the replacement into an append.
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    // Drops the break at the cut too, since the next pass adds its own in front.
    g.pending.erase(0, cut < g.pending.size() ? cut + 2 : cut);
    g.lines += lines;
    g.pendingLines -= lines;
}

// The timer repeats, so a backlog goes on at the next tick. Clearing timing lets the next addition
// start it again.
void CALLBACK OnFrame(HWND edit, UINT, UINT_PTR id, DWORD) {
    Flush(edit, Gathered::FrameLines);
    Gathered &g = GatheredOf(edit);
    if (g.pendingLines == 0) {
        KillTimer(edit, id);
        g.timing = false;
    }
}

}  // namespace

TMemo::TMemo(TComponent *Owner) : TControl(Owner), Lines(&lines_), lines_(*this) {
    peer_->hwnd = CreateChild(Owner, "EDIT", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                              WS_EX_CLIENTEDGE);
    // An edit control stops at 30,000 characters unless told otherwise.
    SendMessageA(peer_->hwnd, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
    SetWindowLongPtrA(peer_->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Gathered));
}

TMemo::~TMemo() {
    // The timer stops before the state it reads is freed; the window itself lives until the base
    // destructor.
    KillTimer(peer_->hwnd, 1);
    delete &GatheredOf(peer_->hwnd);
    SetWindowLongPtrA(peer_->hwnd, GWLP_USERDATA, 0);
}

int TMemo::AppendOnWindowThread(const char *text) {
    Gathered &g = GatheredOf(peer_->hwnd);
    // Taken before the addition is counted, this is the index of its first line: with 3 lines in
    // the control and 2 pending, it is 5.
    const int index = CountOnWindowThread();
    const std::string addition(text);
    if (g.pendingLines > 0) g.pending += "\r\n";
    g.pending += addition;
    g.pendingLines += 1 + LineBreaks(addition);
    if (!g.timing) {
        SetTimer(peer_->hwnd, 1, Gathered::FrameMs, OnFrame);
        g.timing = true;
    }
    return index;
}

void TMemo::SetTextOnWindowThread(const std::vector<std::string> &lines) {
    Gathered &g = GatheredOf(peer_->hwnd);
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    g.pending.clear();
    g.pendingLines = 0;
    // The new text supersedes pending additions as well. A timer still running finds nothing to
    // put in and stops itself.
    g.lines = static_cast<int>(lines.size());
    SetWindowTextA(peer_->hwnd, text.c_str());
}

int TMemo::CountOnWindowThread() const {
    const Gathered &g = GatheredOf(peer_->hwnd);
    return g.lines + g.pendingLines;
}

AnsiString TMemo::TextOnWindowThread() const {
    Flush(peer_->hwnd, -1);
    const std::string text = WindowText(peer_->hwnd);
    // Each line ends in a break here, though the control holds them only between lines. The count
    // decides, so one empty line gives a lone break and no lines give an empty string.
    return GatheredOf(peer_->hwnd).lines > 0 ? text + "\r\n" : text;
}

void TMemo::SetScrollBars(TScrollStyle style) {
    LONG_PTR bits = GetWindowLongPtrA(peer_->hwnd, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_VSCROLL | WS_HSCROLL);
    if (style == ssVertical || style == ssBoth) bits |= WS_VSCROLL;
    if (style == ssHorizontal || style == ssBoth) bits |= WS_HSCROLL;
    SetWindowLongPtrA(peer_->hwnd, GWL_STYLE, bits);
    // The window keeps its old frame after a style change until SWP_FRAMECHANGED has it worked out
    // anew.
    SetWindowPos(peer_->hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

TScrollStyle TMemo::ScrollBars() const {
    const LONG_PTR bits = GetWindowLongPtrA(peer_->hwnd, GWL_STYLE);
    const bool vertical = bits & WS_VSCROLL, horizontal = bits & WS_HSCROLL;
    return vertical ? (horizontal ? ssBoth : ssVertical) : (horizontal ? ssHorizontal : ssNone);
}

// A multiline edit wraps its lines when it lacks ES_AUTOHSCROLL, which the constructor leaves out.
bool TMemo::WordWrap() const { return !(GetWindowLongPtrA(peer_->hwnd, GWL_STYLE) & ES_AUTOHSCROLL); }
