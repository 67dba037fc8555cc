#pragma once

#include "TControl.h"

#include <QPointer>
#include <QWidget>

// The toolkit's side of a control: its widget. Qt may delete a widget with its parent first, so
// the pointer clears itself when that happens.
struct TControl::Peer {
    QPointer<QWidget> widget;
};

template <class W>
W *WidgetOf(const TControl &control) {
    return static_cast<W *>(control.Window().widget.data());
}

// The widget that a control made by `owner` goes into; null for a top-level window.
QWidget *ParentWidgetOf(TComponent *owner);

// Places a form's window so that its frame has `frame`'s place and size; the client area gets what
// the frame leaves, again once the window manager has told the frame.
void SetFrameGeometry(QWidget &window, const QRect &frame);
