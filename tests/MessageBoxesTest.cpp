#include "FaultInjection.h"
#include "TThread.h"
#include "Utf8.h"
#include "support/ProgramFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <windows.h>

namespace {

// The boxes of this thread as they become active: the text of each, and how many of them were up
// at once. On the first, `onFirst` runs; every box is then answered, by a posted OK that its own
// loop takes after whatever was posted before it.
struct BoxWatch {
    explicit BoxWatch(std::function<void()> first) : onFirst(std::move(first)) {
        Current = this;
        hook = SetWindowsHookExW(WH_CBT, OnWindowEvent, nullptr, GetCurrentThreadId());
    }
    ~BoxWatch() {
        UnhookWindowsHookEx(hook);
        Current = nullptr;
    }

    static bool IsOwnBox(HWND window) {
        wchar_t name[16] = L"";
        return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() &&
               GetClassNameW(window, name, 16) > 0 && std::wstring(name) == L"#32770";
    }

    static LRESULT CALLBACK OnWindowEvent(int code, WPARAM wParam, LPARAM lParam) {
        const auto window = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_ACTIVATE && IsOwnBox(window) && Current->up.insert(window).second) {
            HWND text = GetDlgItem(window, 0xFFFF);
            std::wstring wide(static_cast<std::size_t>(GetWindowTextLengthW(text)) + 1, L'\0');
            wide.resize(static_cast<std::size_t>(GetWindowTextW(text, wide.data(), static_cast<int>(wide.size()))));
            Current->texts.push_back(Utf8FromWide(wide));
            Current->most = std::max(Current->most, Current->up.size());
            if (Current->texts.size() == 1) Current->onFirst();
            PostMessageW(window, WM_COMMAND, IDOK, 0);
        } else if (code == HCBT_DESTROYWND) {
            Current->up.erase(window);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline BoxWatch *Current = nullptr;
    std::function<void()> onFirst;
    std::vector<std::string> texts;
    std::set<HWND> up;
    std::size_t most = 0;
    HHOOK hook = nullptr;
};

using MessageBoxes = ProgramFixture;

BOOL CALLBACK TakeIfForm(HWND window, LPARAM found) {
    wchar_t name[16] = L"";
    if (GetClassNameW(window, name, 16) == 0 || std::wstring(name) != L"TextOutForm") return TRUE;
    *reinterpret_cast<HWND *>(found) = window;
    return FALSE;
}

// This process's form: the tests run beside this one show theirs on the same desktop.
HWND FormWindow() {
    HWND form = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), TakeIfForm, reinterpret_cast<LPARAM>(&form));
    return form;
}

// Posts a click of the form's button of that caption, as automation does: a window that a box
// has disabled still takes it.
void PostClick(const wchar_t *caption) {
    HWND button = FindWindowExW(FormWindow(), nullptr, L"Button", caption);
    PostMessageW(FormWindow(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

}  // namespace

// Clicks whose threads cannot be made while the box that says so for the first is up: each would
// show its box inside that one's loop, a stack frame deeper each time, some 330 deep until the
// window's thread overflowed. They show one box, after the first, which counts them.
TEST_F(MessageBoxes, WhatComesWhileABoxIsUpWaitsForItAndIsCounted) {
    Form1->Show();
    Application->OnException = nullptr;  // the application's own box
    constexpr int later = 400;
    const std::string told = "Cannot create a thread: too many threads at once";
    FaultInjection::Arm(FaultInjection::Point::ThreadCreate, [&told] { throw Exception(told.c_str()); }, 1 + later);
    {
        BoxWatch boxes([] {
            for (int i = 0; i < later; ++i) PostClick(i % 2 ? L"Crazy Text Out" : L"Smart Text Out");
        });
        PostClick(L"Smart Text Out");
        ServeUntil([&boxes] { return boxes.texts.size() >= 2 && boxes.up.empty(); });
        Application->ProcessMessages();
        EXPECT_EQ(boxes.most, 1u);
        EXPECT_EQ(boxes.texts, (std::vector<std::string>{
                                   told, told + "\n\nThis happened " + std::to_string(later) +
                                             " times while the box before this one was up."}));
    }
    FaultInjection::DisarmAll();

    // The clicks after the box are the program's again.
    Form1->Button2->Click();
    ServeUntilLines(1 + 10 * 1001);
    TThread::TerminateAndWaitForAll();
}
