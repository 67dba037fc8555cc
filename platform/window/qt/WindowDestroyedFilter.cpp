/*
 * Matches X destroy events against the main form's window to end the program; every path returns
 * false, so Qt still handles the event.
 */
#include "WindowDestroyedFilter.h"

#include "Peer.h"
#include "TApplication.h"

#include <xcb/xproto.h>

bool WindowDestroyedFilter::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (eventType != "xcb_generic_event_t" || !application_.MainForm) return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent with SendEvent: 0x91 masks to 0x11, which is 17, a destroy
    // notice too.
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
    const QWidget *form = application_.MainForm->Window().widget.data();
    // internalWinId gives 0 while no native window exists, where winId would create one.
    if (form && static_cast<const xcb_destroy_notify_event_t *>(message)->window == form->internalWinId())
        application_.Terminate();
    return false;
}
