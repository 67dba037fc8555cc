#include "TApplication.h"

#include "CloseSignals.h"
#include "Peer.h"
#include "TThread.h"

#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QSemaphore>
#include <QSocketNotifier>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xproto.h>

namespace {

int Argc = 1;
char DefaultName[] = "textout";
char *DefaultArgv[] = {DefaultName, nullptr};
char **Argv = DefaultArgv;

// While the toolkit starts: what it says is kept, and a failure to start ends the process with one
// clear line instead of an abort and a core. A thread it cannot make is such a failure: without
// its event reader it gets no events, without its painting threads a paint waits for them, and the
// accessibility bridge's bus connection waits for its thread for ever, the window never shown.
std::string StartupReason;

void OnStartupMessage(QtMsgType type, const QMessageLogContext &, const QString &message) {
    const bool noThread = message.startsWith(QLatin1String("QThread::start:"));
    if (StartupReason.empty() || noThread) StartupReason = message.section(QLatin1Char('\n'), 0, 0).toStdString();
    if (type != QtFatalMsg && !noThread) return;
    const std::string program = Argv[0];
    std::fprintf(stderr, "%s: cannot start the window system: %s%s\n", program.substr(program.find_last_of('/') + 1).c_str(),
                 noThread ? "a thread it needs cannot be made: " : "", StartupReason.c_str());
    std::_Exit(EXIT_FAILURE);  // nothing has been logged yet, and no worker runs
}

// The toolkit's painting splits a large fill among the threads of its global pool and waits for
// them. The pool makes its threads when first needed and lets them go when idle, so once the
// workers hold every thread the process may have, a paint would wait for a pool thread that can
// never be made, and the window would hang for good. So the pool's threads are made while threads
// can be, all at once (each start waits until all have started), and kept; a few serve a window
// this size, and leave the workers the rest of what the process may make.
// ThreadSanitizer does not see the toolkit's own locks, which are futexes of its own, and takes
// the pool's threads picking up their work for races: there the pool keeps its own ways.
#if defined(__SANITIZE_THREAD__)
constexpr bool UnderThreadSanitizer = true;
#else
constexpr bool UnderThreadSanitizer = false;
#endif

void KeepPaintingThreads() {
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(std::min(pool->maxThreadCount(), 4));
    const int count = pool->maxThreadCount();
    // Shared with the starts: one that cannot run now runs when a thread can be made, later.
    const auto started = std::make_shared<QSemaphore>(), go = std::make_shared<QSemaphore>();
    for (int i = 0; i < count; ++i)
        pool->start([started, go] {
            started->release();
            go->acquire();
        });
    started->tryAcquire(count, 5000);
    go->release(count);
}

int MakeCounter() {
    const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) throw Exception("Cannot make an event counter for the window's thread");
    return fd;
}

// Takes what a counter holds; the read fails only when it is empty.
void Drain(int fd) {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t taken = read(fd, &count, sizeof count);
}

// Another client may destroy the main form's window on the X server; the program then ends as
// when the window is closed, instead of living on with no window.
class WindowDestroyedFilter : public QAbstractNativeEventFilter {
public:
    explicit WindowDestroyedFilter(TApplication &application) : application_(application) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override {
        if (eventType != "xcb_generic_event_t" || !application_.MainForm) return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
        const QWidget *form = application_.MainForm->Window().widget.data();
        if (form && static_cast<const xcb_destroy_notify_event_t *>(message)->window == form->internalWinId())
            application_.Terminate();
        return false;
    }

private:
    TApplication &application_;
};

}  // namespace

struct TApplication::Peer {
    ~Peer() {
        closeNotifier.reset();
        wakeNotifier.reset();
        if (wakeFd >= 0) close(wakeFd);
        app.reset();
    }

    std::unique_ptr<QApplication> app;
    // Other threads wake the window's thread through this counter rather than by posting Qt
    // events: it makes no Qt object on their side, and it folds any number of wakes into one.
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
    const QtMessageHandler previous = qInstallMessageHandler(OnStartupMessage);
    peer_->app = std::make_unique<QApplication>(Argc, Argv);
    // The first look at accessibility makes the bridge, and with it its bus connection's thread,
    // which then still has a thread ahead of the painting threads.
    QAccessible::isActive();
    if (!UnderThreadSanitizer) KeepPaintingThreads();
    qInstallMessageHandler(previous);
    QApplication::setQuitOnLastWindowClosed(false);  // the main form's close ends the application
    peer_->destroyedFilter = std::make_unique<WindowDestroyedFilter>(*this);
    peer_->app->installNativeEventFilter(peer_->destroyedFilter.get());

    // A thread's hand-off is carried out by the event loop, within the same pass for all that wait.
    const int wakeFd = peer_->wakeFd = MakeCounter();
    peer_->wakeNotifier = std::make_unique<QSocketNotifier>(wakeFd, QSocketNotifier::Read);
    QObject::connect(peer_->wakeNotifier.get(), &QSocketNotifier::activated, [wakeFd] {
        Drain(wakeFd);
        TThread::CheckSynchronize();
    });
    TThread::SetWakeMainThread(
        [](std::intptr_t fd) noexcept {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t given = write(static_cast<int>(fd), &one, sizeof one);  // fails only when a wake is pending
        },
        wakeFd);

    const int closeFd = CloseSignals::HandToWindowThread();
    if (closeFd < 0) throw Exception("Cannot make an event counter for the window's thread");
    peer_->closeNotifier = std::make_unique<QSocketNotifier>(closeFd, QSocketNotifier::Read);
    QObject::connect(peer_->closeNotifier.get(), &QSocketNotifier::activated, [this, closeFd] {
        Drain(closeFd);
        if (MainForm) MainForm->Close();
        else Terminate();
    });
}

bool TApplication::CanRun() const { return peer_->app && !peer_->terminated; }

namespace {

// The toolkit ends the process with exit(1) from inside its loop when the X connection is lost.
// The program's objects made before main would then go while its threads still run, the display
// thread writing to the log among them; the process ends at once instead, with the same code, and
// the log holds every batch written until then, each a write of its own.
std::atomic<bool> LoopRunning{false};

void EndAtOnceWhenLeftFromTheLoop() {
    if (LoopRunning.load()) std::_Exit(EXIT_FAILURE);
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
