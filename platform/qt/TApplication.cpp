#include "TApplication.h"

#include "Peer.h"
#include "TThread.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>

#include <cstdint>
#include <cstdio>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {

int Argc = 1;
char DefaultName[] = "textout";
char *DefaultArgv[] = {DefaultName, nullptr};
char **Argv = DefaultArgv;

}  // namespace

TApplication *Application = new TApplication;

struct TApplication::Peer {
    std::unique_ptr<QApplication> app;
    // Other threads wake the window's thread through this counter rather than by posting Qt
    // events: it makes no Qt object on their side, and it folds any number of wakes into one.
    int wakeFd = -1;
    std::unique_ptr<QSocketNotifier> wakeNotifier;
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
    peer_->wakeNotifier.reset();
    if (peer_->wakeFd >= 0) close(peer_->wakeFd);
    peer_->app.reset();
}

void TApplication::Initialize() {
    if (peer_->app) return;
    peer_->app = std::make_unique<QApplication>(Argc, Argv);
    QApplication::setQuitOnLastWindowClosed(false);  // the main form's close ends the application
    // A thread's hand-off is carried out by the event loop, within the same pass for all that wait.
    const int fd = peer_->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) throw Exception("Cannot make the window thread's wake-up counter");
    peer_->wakeNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(peer_->wakeNotifier.get(), &QSocketNotifier::activated, [fd] {
        std::uint64_t wakes = 0;
        [[maybe_unused]] const ssize_t taken = read(fd, &wakes, sizeof wakes);  // fails only when empty
        TThread::CheckSynchronize();
    });
    TThread::SetWakeMainThread([fd] {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t given = write(fd, &one, sizeof one);  // fails only when a wake is pending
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

void TApplication::ShowException(Exception *e) {
    if (!peer_->app) {
        std::fprintf(stderr, "%s\n", e->Message.c_str());
        return;
    }
    // Owned by the main form, which it keeps from being clicked until it is answered.
    QWidget *owner = MainForm ? MainForm->Window().widget.data() : nullptr;
    QMessageBox::critical(owner, QCoreApplication::applicationName(), QString::fromLatin1(e->Message.c_str()));
}
