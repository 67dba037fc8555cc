#include "TButton.h"

#include "Peer.h"

#include <QPushButton>

TButton::TButton(TComponent *Owner) : TControl(Owner) {
    auto *button = new QPushButton(ParentWidgetOf(Owner));
    peer_->widget = button;
    // Enter presses the button while it has the focus, and it then looks the default one; outside a
    // dialog a button takes only Space unless told so.
    button->setAutoDefault(true);
    QObject::connect(button, &QPushButton::clicked, [this] { Click(); });
}

TButton::~TButton() = default;

void TButton::SetCaption(const AnsiString &caption) { WidgetOf<QPushButton>(*this)->setText(QString::fromLatin1(caption.c_str())); }

AnsiString TButton::Caption() const { return WidgetOf<QPushButton>(*this)->text().toLatin1().toStdString(); }
