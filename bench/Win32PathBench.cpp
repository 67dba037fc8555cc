// The path bench on the Win32 backend. A probe thread asks the text box for its line count every
// 1 ms with a sent message: the window's thread answers sent messages whenever it looks at its
// queue, so the round trip is how late that thread answers, and the answer is the lines shown.

#include "PathBench.h"
#include "app/ProgramObjects.h"
#include "ui/Unit1.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

double Seconds(const FILETIME &time) {
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<double>(value.QuadPart) / 1e7;
}

std::string ClassOf(HWND hwnd) {
    char name[64] = "";
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

std::string CaptionOf(HWND hwnd) {
    char caption[256] = "";
    GetWindowTextA(hwnd, caption, sizeof caption);
    return caption;
}

// Ends the process at once, from any thread, without waiting for the window's thread.
[[noreturn]] void Fail(const char *what) {
    std::fprintf(stderr, "%s\n", what);
    std::fflush(stderr);
    ExitProcess(1);
}

struct FormSearch {
    std::string caption;
    HWND found;
};

BOOL CALLBACK FindForm(HWND hwnd, LPARAM search) {
    auto &s = *reinterpret_cast<FormSearch *>(search);
    if (CaptionOf(hwnd) == s.caption) s.found = hwnd;
    return s.found ? FALSE : TRUE;
}

class Win32PathBench : public PathBench {
    HWND box_ = nullptr;  // the form's text box: whichever edit class it is, its only visible child that is no button

    void FindTextBox() override {
        FormSearch form{Form1->Caption().ToStdString(), nullptr};
        EnumThreadWindows(GetCurrentThreadId(), FindForm, reinterpret_cast<LPARAM>(&form));
        if (!form.found) Fail("no window of the form");
        // The visible ones in the form itself: the text box's name for screen readers is a hidden
        // label beside it, and its scroll bar a window inside it.
        int candidates = 0;
        for (HWND child = GetWindow(form.found, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (IsWindowVisible(child) && _stricmp(ClassOf(child).c_str(), "Button") != 0) {
                box_ = child;
                ++candidates;
            }
        if (candidates != 1) Fail("the form has not exactly one visible child that is no button");
    }

    void Serve(RunRecord &record) override {
        // The record is the probe thread's until the join below.
        const DWORD windowThread = GetCurrentThreadId();
        std::thread probe([this, &record, windowThread] {
            for (bool over = false; !over;) {
                const double sent = record.Now();
                DWORD_PTR count = 0;
                if (!SendMessageTimeoutA(box_, EM_GETLINECOUNT, 0, 0, SMTO_NORMAL, 600000, &count))
                    Fail("the window's thread did not answer for ten minutes");
                const double answered = record.Now();
                // The first line is the text box's own "Memo1".
                over = record.Tick(answered, answered - sent, static_cast<int>(count) - 1);
                if (!over) Sleep(1);
            }
            PostThreadMessageA(windowThread, WM_QUIT, 0, 0);
        });
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        probe.join();
    }

    double WindowThreadCpuSeconds() const override {
        FILETIME created, exited, kernel, user;
        GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
        return Seconds(kernel) + Seconds(user);
    }
    double ProcessCpuSeconds() const override {
        FILETIME created, exited, kernel, user;
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        return Seconds(kernel) + Seconds(user);
    }
    long PeakKilobytes() const override {
        PROCESS_MEMORY_COUNTERS counters{};
        GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
        return static_cast<long>(counters.PeakWorkingSetSize / 1024);
    }

    bool RunOwn(const std::string &, const char *) override { return false; }
    const char *OwnScenarios() const override { return ""; }
};

}  // namespace

int main(int argc, char **argv) { return Win32PathBench().Main(argc, argv); }
