#pragma once

#include "TControl.h"
#include "TMemoFeed.h"

#include <chrono>
#include <memory>
#include <string>

#include <windows.h>

class TForm;

// A text box's feed (TMemoFeed) into its EDIT control, with what the box keeps to put lines in:
// its counts, and its vertical scroll bar, a control of its own inside the box, at its right edge,
// where the box's own would be. The box's own would be updated and drawn at each step of a put,
// four times a put; this one is brought in step once, when the box's outermost change is done.
class MemoFeed final : public TMemoFeed {
public:
    static constexpr UINT_PTR FrameTimer = 1;  // the first pass of what was added
    static constexpr UINT_PTR PaintTimer = 2;  // the paint of what a pass put in

    explicit MemoFeed(HWND window) : TMemoFeed("\r\n"), box(window) {}

    const HWND box;
    int lines = 0;            // in the control, and its length in characters, counted again when
    std::size_t length = 0;   // anyone else has changed its text
    bool ownChange = false;   // the box's own change of its text is under way
    bool changedElsewhere = false;  // a message from someone else (or the user) may have changed the text
    // The selection with the caret at its end, as last given by EM_SETSEL or seen as the focus left.
    DWORD anchor = 0, caret = 0;
    std::chrono::steady_clock::time_point painted;  // when the box's last paint ended, and what it cost
    std::chrono::steady_clock::duration paintCost{};
    WNDPROC control = nullptr;  // the control's own window procedure

    HWND bar = nullptr;
    int lineHeight = 1;     // of the box's font, in pixels
    bool changing = false;  // the box is being changed: the bar waits until the change is done
    bool tracking = false;  // the user drags the bar's thumb, which keeps its own position meanwhile
    SCROLLINFO shown{};     // what the bar was last given

private:
    std::size_t GrowthFor(const std::string &text) const override;
    void Put(const std::string &text, int count) override;
    void Replace(const std::string &text, int count) override;
    int ControlLines() const override;
    void PassAfter(std::chrono::milliseconds delay) override;
    void PassSoon() override;
    void AfterPass() override;
    bool ControlExists() const override;
};

// The system's side of a control: its window, and the hidden label that names it to screen
// readers when it has one.
struct TControl::Peer {
    virtual ~Peer() = default;
    HWND hwnd = nullptr;
    HWND label = nullptr;
};

// A form's: also the font its controls share, which goes with it, and the control the form
// passes the focus on to (the one that had it when the window went inactive).
struct FormPeer final : TControl::Peer {
    ~FormPeer() override;
    HFONT font = nullptr;
    HWND focus = nullptr;
};
FormPeer &PeerOf(const TForm &form);

// A text box's: also its feed, made once its window is.
struct MemoPeer final : TControl::Peer {
    std::unique_ptr<MemoFeed> feed;
};

// A control's window holds, as its user data, the control that owns it; null before that is set
// and once the control is going. The window procedures find their control through it.
void SetControlOf(HWND hwnd, TControl *control);
TControl *ControlOf(HWND hwnd);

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

// Tab, Shift+Tab and Enter among the controls of the form `form`, for the message loop, which
// offers it every message first. Returns whether it took the key.
bool HandleFormKey(HWND form, const MSG &message);

// The program's file name, as its boxes' caption.
std::string ProgramFileName();

// Shows a message box on the window's thread until it is answered, `caption` and `text` in UTF-8
// as the program holds them, through the system's wide API: a path shows as the system names it.
// One box at a time: a window whose box is up is disabled, but a message posted to it (as
// automation clicks) is still handled inside the box's own loop, and a box shown there would be
// inside that one, a stack frame deeper each time. So what a box would say while one is up waits
// until it is answered, the same text once, saying how many times it came.
void ShowMessageBox(HWND owner, const std::string &caption, const std::string &text, UINT style);

// From here on, a thread that ends by a fault (one the system would end the process on: a stack
// overflow, an access violation, an exception nothing catches), and the window's thread ending by
// anything before the process does, end the process, one line on stderr saying why, with an exit
// code other than 0. Called on the window's thread; once is enough.
void WatchForFaults();
