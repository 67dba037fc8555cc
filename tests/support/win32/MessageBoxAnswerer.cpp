#include "support/MessageBoxAnswerer.h"

#include "TApplication.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include <windows.h>

namespace {

constexpr int MessageTextId = 0xFFFF;  // the static control of a message box that holds its text

// A box of this thread. Wine calls the hook for the activation of other processes' windows too: a
// test run beside this one shows its own boxes.
bool IsOwnDialogBox(HWND window) {
    char name[16] = "";
    return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() &&
           GetClassNameA(window, name, sizeof name) > 0 && std::string(name) == "#32770";
}

}  // namespace

// A hook on the window's thread sees each box as it becomes the active window, its text set by
// then; the OK it posts is taken by the box's own loop.
struct MessageBoxAnswerer::Watch {
    explicit Watch(std::function<void()> insteadOfOk) : instead(std::move(insteadOfOk)) {
        Current = this;
        hook = SetWindowsHookExA(WH_CBT, OnWindowEvent, nullptr, GetCurrentThreadId());
        deadline = SetTimer(nullptr, 0, 60 * 1000, OnDeadline);  // run by any loop of the thread
    }

    ~Watch() {
        KillTimer(nullptr, deadline);
        UnhookWindowsHookEx(hook);
        Current = nullptr;
    }

    static LRESULT CALLBACK OnWindowEvent(int code, WPARAM wParam, LPARAM lParam) {
        const auto window = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_ACTIVATE && IsOwnDialogBox(window) && Current->answered.insert(window).second) {
            // As the box shows it, in UTF-8 as the program holds its texts.
            std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(GetDlgItem(window, MessageTextId))) + 1, L'\0');
            text.resize(GetDlgItemTextW(window, MessageTextId, text.data(), static_cast<int>(text.size())));
            Current->texts.push_back(Utf8FromWide(text));
            if (Current->instead) Current->instead();
            else PostMessageA(window, WM_COMMAND, IDOK, 0);
        } else if (code == HCBT_DESTROYWND) {
            Current->answered.erase(window);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static void CALLBACK OnDeadline(HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        ADD_FAILURE() << GaveUp;
        // Run's loop ends on the application's own flag; a box's on the quit message that it posts.
        Application->Terminate();
    }

    static inline Watch *Current = nullptr;  // the hook and the timer take no argument of ours
    std::function<void()> instead;
    std::vector<std::string> texts;
    std::set<HWND> answered;  // boxes already answered, which may be activated again before they go
    HHOOK hook = nullptr;
    UINT_PTR deadline = 0;
};

MessageBoxAnswerer::MessageBoxAnswerer(std::function<void()> instead) : watch_(std::make_unique<Watch>(std::move(instead))) {}

MessageBoxAnswerer::~MessageBoxAnswerer() = default;

const std::vector<std::string> &MessageBoxAnswerer::Texts() const { return watch_->texts; }
