#include "StartupGuard.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Program;  // as the process was started
std::string Reason;   // the first thing the toolkit said, or the thread it could not make

void OnStartupMessage(QtMsgType type, const QMessageLogContext &, const QString &message) {
    const bool noThread = message.startsWith(QLatin1String("QThread::start:"));
    if (Reason.empty() || noThread) Reason = message.section(QLatin1Char('\n'), 0, 0).toStdString();
    if (type != QtFatalMsg && !noThread) return;
    std::fprintf(stderr, "%s: cannot start the window system: %s%s\n", Program.substr(Program.find_last_of('/') + 1).c_str(),
                 noThread ? "a thread it needs cannot be made: " : "", Reason.c_str());
    std::_Exit(EXIT_FAILURE);  // nothing has been logged yet, and no worker runs
}

}  // namespace

StartupGuard::StartupGuard(const char *program) {
    Program = program;
    previous_ = qInstallMessageHandler(OnStartupMessage);
}

StartupGuard::~StartupGuard() { qInstallMessageHandler(previous_); }
