/*
 * Parents a control's Qt widget to its owner's, places it, measures it and deletes it. The
 * constructor leaves the peer without a widget, so a derived class must set one before the bounds
 * are used.
 */
#include "TControl.h"

#include "Peer.h"

QWidget *ParentWidgetOf(TComponent *owner) {
    // A null owner, or one that is no control, gives a null parent.
    auto *control = dynamic_cast<TControl *>(owner);
    return control ? control->Window().widget.data() : nullptr;
}

TControl::TControl(TComponent *Owner) : TComponent(Owner), peer_(std::make_unique<Peer>()) {}

TControl::~TControl() {
    DestroyComponents();  // the controls inside first, while this widget still holds theirs
    delete peer_->widget.data();
}

void TControl::SetBounds(int Left, int Top, int Width, int Height) { peer_->widget->setGeometry(Left, Top, Width, Height); }
int TControl::Left() const { return peer_->widget->geometry().x(); }
int TControl::Top() const { return peer_->widget->geometry().y(); }
int TControl::Width() const { return peer_->widget->geometry().width(); }
int TControl::Height() const { return peer_->widget->geometry().height(); }
