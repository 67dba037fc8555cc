#include "TApplication.h"

#include "ProcessEnd.h"
#include "TNoticeBox.h"
#include "TThread.h"

#include <cstdlib>

TApplication *Application = new TApplication;

// The order of the end: first every thread ends, since a thread may be waiting on the window's
// thread or about to touch a form; then the forms go, which need the desktop connection while they
// do; last the wake-up of the window's thread, which no thread can ask for any more. The peer, and
// with it the desktop connection, goes after this, when the backend's destructor has called it.
void TApplication::EndThreadsAndForms() {
    TThread::TerminateAndWaitForAll();
    DestroyComponents();
    TThread::SetWakeMainThread(nullptr);
}

void TApplication::Run() {
    if (MainForm && CanRun()) {
        MainForm->Show();
        // What went wrong before the form was shown, such as a log that could not be opened, the
        // user learns now, from a box the form owns; trouble found later, as it is found.
        const TNoticeBox notices(*MainForm);
        RunLoop();
    }
    TThread::TerminateAndWaitForAll();
}

void TApplication::Release() {
    delete Application;
    Application = nullptr;
}

void TApplication::FormClosed(TForm &form) {
    if (MainForm == &form) Terminate();
}

// The application goes, its threads first and then its forms; then the program's objects, the log
// among them.
void TApplication::EndSession() {
    Release();
    EndProcessNormally(EXIT_SUCCESS);
}

void TApplication::SessionEnding(TForm &form) {
    if (MainForm == &form) EndSession();
}

void TApplication::HandleEvent(const std::function<void()> &handler) {
    const auto report = [this](Exception &e) {
        if (OnException) OnException(e);
        else ShowException(&e);
    };
    try {
        handler();
    } catch (Exception &e) {
        report(e);
    } catch (const std::exception &e) {
        Exception wrapped(e.what());
        report(wrapped);
    } catch (...) {
        Exception wrapped("An error of unknown kind occurred");
        report(wrapped);
    }
}
