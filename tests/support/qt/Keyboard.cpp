#include "support/Keyboard.h"

#include "Peer.h"
#include "TForm.h"

#include <QApplication>
#include <QKeyEvent>

TControl *PressTab(TForm &form, TControl &from) {
    QWidget *window = WidgetOf<QWidget>(form);
    window->show();
    window->activateWindow();
    QWidget *widget = WidgetOf<QWidget>(from);
    widget->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // Delivered as the window system's keys are: to the widget with the focus, whose event
    // handling decides whether Tab is typed or moves on.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(window->focusWidget() ? window->focusWidget() : widget, &release);
    QApplication::processEvents();
    for (TComponent *component : form.Components())
        if (auto *control = dynamic_cast<TControl *>(component); control && WidgetOf<QWidget>(*control) == window->focusWidget())
            return control;
    return nullptr;
}
