#include "TApplication.h"

#include "CloseSignals.h"
#include "EventCounter.h"
#include "KeepPaintingThreads.h"
#include "Peer.h"
#include "ProcessEnd.h"
#include "StartupGuard.h"
#include "TThread.h"
#include "WindowDestroyedFilter.h"

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include <unistd.h>

namespace {

int Argc = 1;
char DefaultName[] = "textout";
char *DefaultArgv[] = {DefaultName, nullptr};
char **Argv = DefaultArgv;

}  // namespace

struct TApplication::Peer {
    ~Peer() {
        closeNotifier.reset();
        wakeNotifier.reset();
        if (wakeFd >= 0) close(wakeFd);
        app.reset();
    }

    std::unique_ptr<QApplication> app;
    // Other threads wake the window's thread through this counter rather than by posting Qt events.
    int wakeFd = -1;
    std::unique_ptr<QSocketNotifier> wakeNotifier;
    // A signal that asks the program to end closes the main form, as its close button does.
    std::unique_ptr<QSocketNotifier> closeNotifier;
    std::unique_ptr<WindowDestroyedFilter> destroyedFilter;
    bool terminated = false;
};

void TApplication::SetArguments(int argc, char **argv) {
    Argc = argc;
    Argv = argv;
}

TApplication::TApplication() : TComponent(nullptr), peer_(std::make_unique<Peer>()) {}

TApplication::~TApplication() { EndThreadsAndForms(); }

void TApplication::Initialize() {
    if (peer_->app) return;
    {
        const StartupGuard guard(Argv[0]);
        peer_->app = std::make_unique<QApplication>(Argc, Argv);
        // The first look at accessibility makes the bridge, and with it its bus connection's
        // thread, which then still has a thread ahead of the painting threads.
        QAccessible::isActive();
        KeepPaintingThreads();
    }
    QApplication::setQuitOnLastWindowClosed(false);  // the main form's close ends the application
    peer_->destroyedFilter = std::make_unique<WindowDestroyedFilter>(*this);
    peer_->app->installNativeEventFilter(peer_->destroyedFilter.get());

    // A thread's hand-off is carried out by the event loop, within the same pass for all that wait.
    const int wakeFd = peer_->wakeFd = EventCounter::Make();
    peer_->wakeNotifier = std::make_unique<QSocketNotifier>(wakeFd, QSocketNotifier::Read);
    QObject::connect(peer_->wakeNotifier.get(), &QSocketNotifier::activated, [wakeFd] {
        EventCounter::Drain(wakeFd);
        TThread::CheckSynchronize();
    });
    TThread::SetWakeMainThread([](std::intptr_t fd) noexcept { EventCounter::Add(static_cast<int>(fd)); }, wakeFd);

    const int closeFd = CloseSignals::HandToWindowThread();
    if (closeFd < 0) throw Exception("Cannot make an event counter for the window's thread");
    peer_->closeNotifier = std::make_unique<QSocketNotifier>(closeFd, QSocketNotifier::Read);
    QObject::connect(peer_->closeNotifier.get(), &QSocketNotifier::activated, [this, closeFd] {
        EventCounter::Drain(closeFd);
        if (MainForm) MainForm->Close();
        else Terminate();
    });
}

bool TApplication::CanRun() const { return peer_->app && !peer_->terminated; }

namespace {

// The toolkit ends the process with exit(1) from inside its loop when the X connection is lost.
// The program's objects made before main would then go while its threads still run, the display
// thread writing to the log among them; the process ends at once instead, with the same code,
// between two of the log's batches: the log holds every batch written until then, each whole.
std::atomic<bool> LoopRunning{false};

void EndAtOnceWhenLeftFromTheLoop() {
    if (LoopRunning.load()) EndProcessBetweenLogWrites(EXIT_FAILURE);
}

}  // namespace

void TApplication::RunLoop() {
    // Registered after the program's objects are made, so it runs before any of them goes.
    [[maybe_unused]] static const int registered = std::atexit(EndAtOnceWhenLeftFromTheLoop);
    LoopRunning.store(true);
    peer_->app->exec();
    LoopRunning.store(false);
}

// Every loop of the window's thread ends, and any it enters later returns at once: Run's, and a
// message box's, which WinMain shows outside Run when the main form cannot be made.
void TApplication::Terminate() {
    peer_->terminated = true;
    QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents();
    TThread::CheckSynchronize();
}

void TApplication::ShowException(Exception *e) {
    if (peer_->app) {
        // A box needs memory of its own (its icon, its text): where none is left, what it would
        // have said goes to stderr, rather than an exception out of an event handler, which the
        // toolkit's loop ends the process on.
        try {
            // Owned by the main form, which it keeps from being clicked until it is answered.
            QWidget *owner = MainForm ? MainForm->Window().widget.data() : nullptr;
            QMessageBox::critical(owner, QCoreApplication::applicationName(), QString::fromLatin1(e->Message.c_str()));
            return;
        } catch (const std::bad_alloc &) {
        }
    }
    std::fprintf(stderr, "%s\n", e->Message.c_str());
}
