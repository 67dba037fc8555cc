#include "StartupGuard.h"

#include "ProcessEnd.h"
#include "SilentSessionServices.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>

namespace {

std::string Program;  // as the process was started
std::string Reason;   // the first thing the toolkit said, or the thread it could not make

// Nothing has been logged yet, and no worker runs.
[[noreturn]] void CannotStart(const std::string &reason) {
    EndProcessAtOnce(EXIT_FAILURE, Program.substr(Program.find_last_of('/') + 1) + ": cannot start the window system: " + reason);
}

void OnStartupMessage(QtMsgType type, const QMessageLogContext &, const QString &message) {
    const bool noThread = message.startsWith(QLatin1String("QThread::start:"));
    if (Reason.empty() || noThread) Reason = message.section(QLatin1Char('\n'), 0, 0).toStdString();
    if (type != QtFatalMsg && !noThread) return;
    CannotStart((noThread ? "a thread it needs cannot be made: " : "") + Reason);
}

// The toolkit and its libraries take some 20 descriptors at start and after (the X connection,
// wake-ups of its threads and event loops, fonts, the bus). Where one is missing they do not fail
// as a program can tell: GLib ends the process by SIGTRAP, or the window comes and a close never
// ends it. The limit is looked at before they start, with room to spare.
void RequireDescriptors() {
    constexpr int Needed = 64;
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
    int free = 0;
    for (rlim_t fd = 0; fd < limit.rlim_cur && free < Needed; ++fd)
        if (fcntl(static_cast<int>(fd), F_GETFD) == -1) ++free;
    if (free >= Needed) return;
    CannotStart("too few file descriptors: " + std::to_string(free) + " free under a limit of " +
                std::to_string(limit.rlim_cur) + ", and it needs " + std::to_string(Needed));
}

// The toolkit takes QT_SCALE_FACTOR where it reads as a number, whatever the number: at 0, a
// negative, nan or inf, or one far from any screen's scale, no window comes, or one that fills
// the X server's limits and never ends. A text that is no number the toolkit leaves aside itself.
void RequireAScaleFactorToShowAWindowAt() {
    constexpr double Least = 0.01, Most = 100;
    const QByteArray text = qgetenv("QT_SCALE_FACTOR");
    bool number = false;
    const double factor = text.toDouble(&number);
    if (!number || (factor >= Least && factor <= Most)) return;
    CannotStart("QT_SCALE_FACTOR is " + text.toStdString() + ", not a scale from 0.01 to 100");
}

}  // namespace

StartupGuard::StartupGuard(const char *program) {
    Program = program;
    RequireDescriptors();
    RequireAScaleFactorToShowAWindowAt();
    LeaveOutSilentSessionServices(program);
    previous_ = qInstallMessageHandler(OnStartupMessage);
}

StartupGuard::~StartupGuard() { qInstallMessageHandler(previous_); }
