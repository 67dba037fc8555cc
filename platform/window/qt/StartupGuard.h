#pragma once

#include <QtGlobal>

// While the toolkit starts: what it says is kept, and a failure to start ends the process with one
// clear line naming `program` instead of an abort and a core. A thread it cannot make is such a
// failure: without its event reader it gets no events, without its painting threads a paint waits
// for them, and the accessibility bridge's bus connection waits for its thread for ever, the
// window never shown. So is a process that the toolkit could not run in, looked at before it
// starts: too few file descriptors, a scale factor no window can be shown at. The toolkit's own
// message handling comes back when the guard goes.
class StartupGuard {
public:
    explicit StartupGuard(const char *program);
    ~StartupGuard();
    StartupGuard(const StartupGuard &) = delete;
    StartupGuard &operator=(const StartupGuard &) = delete;

private:
    QtMessageHandler previous_;
};
