/*
 * Gives the control a QPushButton inside the owner's widget and passes its clicked signal on to
 * Click; captions cross as Latin-1 both ways.
 */
#include "TButton.h"

#include "Peer.h"

#include <QPushButton>

TButton::TButton(TComponent *Owner) : TControl(Owner) {
    auto *button = new QPushButton(ParentWidgetOf(Owner));
    peer_->widget = button;
    QObject::connect(button, &QPushButton::clicked, [this] { Click(); });
}

TButton::~TButton() = default;

void TButton::SetCaption(const AnsiString &caption) { WidgetOf<QPushButton>(*this)->setText(QString::fromLatin1(caption.c_str())); }

AnsiString TButton::Caption() const { return WidgetOf<QPushButton>(*this)->text().toLatin1().toStdString(); }
