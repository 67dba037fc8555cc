#include "TApplication.h"

#include "Peer.h"
#include "TPendingText.h"
#include "TThread.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

#include <windows.h>

namespace {

constexpr UINT WM_SYNCHRONIZE = WM_APP + 1;

// A message-only window: other threads post to it when a call waits for the window's thread.
LRESULT CALLBACK WakeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYNCHRONIZE) {
        TThread::CheckSynchronize();
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The next message for the loop, input first. Other threads' hand-offs wake this thread with
// posted messages, which the system hands out before input: with a thousand workers handing off
// there is nearly always one waiting, and keys and clicks, Alt+F4 among them, waited for the storm
// to pass. Input first only by turns, though: a flood of it (a mouse moved over the window brings
// thousands of moves a second) would hold back everything else for as long as it lasted, a text
// box's passes and paints among them. So after a frame of input alone the rest (sent and posted
// messages, timers, paints) goes first for up to a frame, and input then has the next turn for at
// least as long as the rest's took: a pass into a full text box that costs more than a frame
// still leaves the user half the window's time. Returns false once the loop is to end:
// PeekMessage hands out a quit message whatever its filter, so a quit is looked for there too.
class MessageTurns {
public:
    bool Next(MSG &message) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point now = Clock::now();
        if (inputFirst_ && now - since_ >= std::max<Clock::duration>(TPendingText::Frame, restTook_)) Turn(false, now);
        if (!inputFirst_) {
            if (now - since_ < TPendingText::Frame && PeekAny(message, Rest, PM_QS_SENDMESSAGE | PM_QS_POSTMESSAGE | PM_QS_PAINT))
                return message.message != WM_QUIT;
            restTook_ = now - since_;
            Turn(true, now);
        }
        if (PeekAny(message, Input, 0)) return message.message != WM_QUIT;
        since_ = now;  // no input waits: its turn starts again with the next
        return GetMessageA(&message, nullptr, 0, 0) > 0;
    }

private:
    // Input is what falls in these, from the user or posted: automation posts mouse moves too,
    // which would otherwise fill the rest's turn and hold a text box's next pass behind them.
    static constexpr std::pair<UINT, UINT> Input[] = {
        {WM_KEYFIRST, WM_KEYLAST}, {WM_MOUSEFIRST, WM_MOUSELAST}, {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK}};
    // The rest, between and beyond them: the program's own posts first, then commands and timers,
    // then the paints.
    static constexpr std::pair<UINT, UINT> Rest[] = {
        {WM_MOUSELAST + 1, 0xFFFFFFFF}, {WM_KEYLAST + 1, WM_MOUSEFIRST - 1}, {WM_NCXBUTTONDBLCLK + 1, WM_KEYFIRST - 1}, {0, WM_NCMOUSEMOVE - 1}};

    template <std::size_t N>
    static bool PeekAny(MSG &message, const std::pair<UINT, UINT> (&ranges)[N], UINT kinds) {
        for (const auto &[first, last] : ranges)
            if (PeekMessageA(&message, nullptr, first, last, PM_REMOVE | kinds)) return true;
        return false;
    }

    void Turn(bool inputFirst, std::chrono::steady_clock::time_point now) {
        inputFirst_ = inputFirst;
        since_ = now;
    }

    bool inputFirst_ = true;
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();  // the turn's start
    std::chrono::steady_clock::duration restTook_{};  // how long the last turn of the rest lasted
};

}  // namespace

struct TApplication::Peer {
    ~Peer() {
        if (wake) DestroyWindow(wake);
    }

    HWND wake = nullptr;
    bool initialized = false;
    bool terminated = false;
};

void TApplication::SetArguments(int, char **) {}

TApplication::TApplication() : TComponent(nullptr), peer_(std::make_unique<Peer>()) {}

TApplication::~TApplication() { EndThreadsAndForms(); }

void TApplication::Initialize() {
    if (peer_->initialized) return;
    peer_->initialized = true;
    WatchForFaults();
    WNDCLASSA wakeClass{};
    wakeClass.lpfnWndProc = WakeProc;
    wakeClass.hInstance = GetModuleHandleA(nullptr);
    wakeClass.lpszClassName = "TextOutWake";
    RegisterClassA(&wakeClass);
    peer_->wake = CreateWindowExA(0, wakeClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (!peer_->wake) throw Exception("Cannot make the window thread's wake-up window");
    TThread::SetWakeMainThread(
        [](std::intptr_t wake) noexcept {
            // A thread's queue holds so many posted messages and no more. Only the first call that
            // waits wakes the window's thread, so a refused post would leave it and every later one
            // waiting for good wherever the loop does not look for them itself (a box's own loop):
            // the post waits for room.
            while (!PostMessageA(reinterpret_cast<HWND>(wake), WM_SYNCHRONIZE, 0, 0) && GetLastError() == ERROR_NOT_ENOUGH_QUOTA)
                Sleep(1);
        },
        reinterpret_cast<std::intptr_t>(peer_->wake));
}

bool TApplication::CanRun() const { return !peer_->terminated; }

void TApplication::RunLoop() {
    HWND form = MainForm->Window().hwnd;
    MSG message;
    MessageTurns turns;
    while (!peer_->terminated && turns.Next(message)) {
        if (!HandleFormKey(form, message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Input goes first, and the wake-up that other threads post waits behind it: hundreds of
        // queued clicks, each making ten threads, would hold every hand-off (the display thread's
        // batch among them) until the last click had been handled.
        TThread::CheckSynchronize();
    }
}

void TApplication::Terminate() {
    peer_->terminated = true;
    PostQuitMessage(0);
}

void TApplication::ProcessMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    TThread::CheckSynchronize();
}

void TApplication::ShowException(Exception *e) {
    // Owned by the main form, which it keeps from being clicked until it is answered.
    HWND owner = MainForm ? MainForm->Window().hwnd : nullptr;
    ShowMessageBox(owner, ProgramFileName(), e->Message.c_str(), MB_OK | MB_ICONERROR);
}
