#include "TControl.h"

#include "Peer.h"

#include <memory>
#include <utility>

QWidget *ParentWidgetOf(TComponent *owner) {
    auto *control = dynamic_cast<TControl *>(owner);
    return control ? control->Window().widget.data() : nullptr;
}

TControl::TControl(TComponent *Owner) : TControl(Owner, std::make_unique<Peer>()) {}

TControl::TControl(TComponent *Owner, std::unique_ptr<Peer> peer) : TComponent(Owner), peer_(std::move(peer)) {}

TControl::~TControl() {
    DestroyComponents();  // the controls inside first, while this widget still holds theirs
    delete peer_->widget.data();
}

namespace {

// A window's bounds are its frame's; before the window manager has framed it, and where there is
// none, the frame and the client area are the same.
QRect BoundsOf(const QWidget &widget) { return widget.isWindow() ? widget.frameGeometry() : widget.geometry(); }

}  // namespace

void TControl::SetBounds(int Left, int Top, int Width, int Height) {
    if (peer_->widget->isWindow()) SetFrameGeometry(*peer_->widget, QRect(Left, Top, Width, Height));
    else peer_->widget->setGeometry(Left, Top, Width, Height);
}
int TControl::Left() const { return BoundsOf(*peer_->widget).x(); }
int TControl::Top() const { return BoundsOf(*peer_->widget).y(); }
int TControl::Width() const { return BoundsOf(*peer_->widget).width(); }
int TControl::Height() const { return BoundsOf(*peer_->widget).height(); }
int TControl::ClientWidth() const { return peer_->widget->width(); }
int TControl::ClientHeight() const { return peer_->widget->height(); }

void TControl::SetAccessibleName(const AnsiString &name) { peer_->widget->setAccessibleName(QString::fromLatin1(name.c_str())); }
