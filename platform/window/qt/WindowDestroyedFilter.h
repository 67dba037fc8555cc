#pragma once

#include <QAbstractNativeEventFilter>

class TApplication;

// Another client may destroy the main form's window on the X server; the program then ends as
// when the window is closed, instead of living on with no window.
class WindowDestroyedFilter : public QAbstractNativeEventFilter {
public:
    explicit WindowDestroyedFilter(TApplication &application) : application_(application) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;

private:
    TApplication &application_;
};
