#include "TMemo.h"

#include "Peer.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

namespace {

QString FromBytes(const char *text) { return QString::fromLatin1(text).replace(QLatin1String("\r\n"), QLatin1String("\n")); }

}  // namespace

TMemo::TMemo(TComponent *Owner) : TControl(Owner), Lines(&lines_), lines_(*this) {
    auto *edit = new QPlainTextEdit(ParentWidgetOf(Owner));
    edit->setUndoRedoEnabled(false);  // a long run would otherwise keep every addition to undo
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    peer_->widget = edit;
}

TMemo::~TMemo() = default;

int TMemo::AppendOnWindowThread(const char *text) {
    auto *edit = WidgetOf<QPlainTextEdit>(*this);
    const int index = CountOnWindowThread();
    edit->appendPlainText(FromBytes(text));  // keeps the view at the end only if it was there
    return index;
}

void TMemo::SetTextOnWindowThread(const std::vector<std::string> &lines) {
    QStringList text;
    for (const std::string &line : lines) text << QString::fromLatin1(line.c_str());
    WidgetOf<QPlainTextEdit>(*this)->setPlainText(text.join(QLatin1Char('\n')));
}

int TMemo::CountOnWindowThread() const {
    const QTextDocument *document = WidgetOf<QPlainTextEdit>(*this)->document();
    return document->isEmpty() ? 0 : document->blockCount();
}

AnsiString TMemo::TextOnWindowThread() const {
    std::string text;
    if (CountOnWindowThread() == 0) return text;
    const QTextDocument *document = WidgetOf<QPlainTextEdit>(*this)->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        text += block.text().toLatin1().toStdString() + "\r\n";
    return text;
}

void TMemo::SetScrollBars(TScrollStyle style) {
    auto *edit = WidgetOf<QPlainTextEdit>(*this);
    const bool vertical = style == ssVertical || style == ssBoth;
    const bool horizontal = style == ssHorizontal || style == ssBoth;
    edit->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

TScrollStyle TMemo::ScrollBars() const {
    const auto *edit = WidgetOf<QPlainTextEdit>(*this);
    const bool vertical = edit->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    const bool horizontal = edit->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    return vertical ? (horizontal ? ssBoth : ssVertical) : (horizontal ? ssHorizontal : ssNone);
}

bool TMemo::WordWrap() const { return WidgetOf<QPlainTextEdit>(*this)->lineWrapMode() == QPlainTextEdit::WidgetWidth; }
