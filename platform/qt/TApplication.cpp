#include "TApplication.h"

#include "TThread.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace {

int Argc = 1;
char DefaultName[] = "textout";
char *DefaultArgv[] = {DefaultName, nullptr};
char **Argv = DefaultArgv;

}  // namespace

TApplication *Application = new TApplication;

struct TApplication::Peer {
    std::unique_ptr<QApplication> app;
    bool terminated = false;
};

void TApplication::SetArguments(int argc, char **argv) {
    Argc = argc;
    Argv = argv;
}

TApplication::TApplication() : TComponent(nullptr), peer_(std::make_unique<Peer>()) {}

TApplication::~TApplication() {
    // No thread may reach a form once it is gone, and forms need the toolkit while they go.
    TThread::TerminateAndWaitForAll();
    DestroyComponents();
    TThread::SetWakeMainThread(nullptr);
    peer_->app.reset();
}

void TApplication::Initialize() {
    if (peer_->app) return;
    peer_->app = std::make_unique<QApplication>(Argc, Argv);
    QApplication::setQuitOnLastWindowClosed(false);  // the main form's close ends the application
    QCoreApplication *app = peer_->app.get();
    // A thread's hand-off is carried out by the event loop, within the same pass for all that wait.
    TThread::SetWakeMainThread([app] {
        QMetaObject::invokeMethod(app, [] { TThread::CheckSynchronize(); }, Qt::QueuedConnection);
    });
}

void TApplication::Run() {
    if (MainForm && peer_->app && !peer_->terminated) {
        MainForm->Show();
        peer_->app->exec();
    }
    TThread::TerminateAndWaitForAll();
}

void TApplication::Terminate() {
    peer_->terminated = true;
    QCoreApplication::quit();
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents();
    TThread::CheckSynchronize();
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

void TApplication::ShowException(Exception *e) {
    if (!peer_->app) {
        std::fprintf(stderr, "%s\n", e->Message.c_str());
        return;
    }
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(), QString::fromLatin1(e->Message.c_str()));
}
