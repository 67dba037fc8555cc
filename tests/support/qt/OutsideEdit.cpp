/*
 * Changes the Qt text box behind a TMemo directly, through its document, its cursor or key events,
 * once each CR LF has become the single LF that Qt takes as a line break.
 */
#include "support/OutsideEdit.h"

#include "Peer.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

void EditFromOutside(TMemo &memo, OutsideEdit edit, const std::string &text) {
    auto *box = WidgetOf<QPlainTextEdit>(memo);
    QString lines = QString::fromLatin1(text.c_str());
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    switch (edit) {
    case OutsideEdit::SetText: box->setPlainText(lines); break;
    // textCursor returns a copy, but inserting through it edits the box's own document.
    case OutsideEdit::ReplaceSelection: box->textCursor().insertText(lines); break;
    case OutsideEdit::Type:
        for (const QChar character : lines) {
            const bool lineBreak = character == QLatin1Char('\n');
            // Other characters carry no key code, only their text.
            QKeyEvent key(QEvent::KeyPress, lineBreak ? Qt::Key_Return : 0, Qt::NoModifier, lineBreak ? QStringLiteral("\r") : QString(character));
            QCoreApplication::sendEvent(box, &key);
        }
        break;
    }
}
