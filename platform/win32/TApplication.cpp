#include "TApplication.h"

#include "Peer.h"
#include "TThread.h"

#include <cstdlib>
#include <string>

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

void ReleaseApplication() {
    delete Application;
    Application = nullptr;
}

}  // namespace

TApplication *Application = new TApplication;

struct TApplication::Peer {
    HWND wake = nullptr;
    bool initialized = false;
    bool terminated = false;
};

void TApplication::SetArguments(int, char **) {}

TApplication::TApplication() : TComponent(nullptr), peer_(std::make_unique<Peer>()) {}

TApplication::~TApplication() {
    // No thread may reach a form once it is gone.
    TThread::TerminateAndWaitForAll();
    DestroyComponents();
    TThread::SetWakeMainThread(nullptr);
    if (peer_->wake) DestroyWindow(peer_->wake);
}

void TApplication::Initialize() {
    if (peer_->initialized) return;
    peer_->initialized = true;
    WNDCLASSA wakeClass{};
    wakeClass.lpfnWndProc = WakeProc;
    wakeClass.hInstance = GetModuleHandleA(nullptr);
    wakeClass.lpszClassName = "TextOutWake";
    RegisterClassA(&wakeClass);
    peer_->wake = CreateWindowExA(0, wakeClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (!peer_->wake) throw Exception("Cannot make the window thread's wake-up window");
    HWND wake = peer_->wake;
    TThread::SetWakeMainThread([wake] { PostMessageA(wake, WM_SYNCHRONIZE, 0, 0); });
    // Released at exit, before the program's own objects, which were made before this.
    std::atexit(ReleaseApplication);
}

void TApplication::Run() {
    if (MainForm && !peer_->terminated) {
        MainForm->Show();
        HWND form = MainForm->Window().hwnd;
        MSG message;
        while (!peer_->terminated && GetMessageA(&message, nullptr, 0, 0) > 0) {
            if (IsDialogMessageA(form, &message)) continue;  // Tab between the controls
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    TThread::TerminateAndWaitForAll();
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
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string title = path;
    title = title.substr(title.find_last_of("\\/") + 1);
    // Owned by the main form, which it keeps from being clicked until it is answered.
    HWND owner = MainForm ? MainForm->Window().hwnd : nullptr;
    MessageBoxA(owner, e->Message.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}
