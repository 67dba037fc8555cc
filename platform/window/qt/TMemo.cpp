#include "TMemo.h"

#include "Budgets.h"
#include "Peer.h"
#include "TMemoFeed.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace {

// The text box's widget, and its feed: additions go into the document a pass at a time (TMemoFeed),
// each pass one layout and one repaint however many additions arrive, from however many threads.
class MemoEdit : public QPlainTextEdit, public TMemoFeed {
public:
    explicit MemoEdit(QWidget *parent) : QPlainTextEdit(parent), TMemoFeed("\n") {
        setUndoRedoEnabled(false);  // a long run would otherwise keep every addition to undo
        setTabChangesFocus(true);  // Tab moves on to the next control, as in a dialog
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        frame_.setSingleShot(true);
        QObject::connect(&frame_, &QTimer::timeout, this, [this] { Pass(); });
    }

private:
    // Qt's document does not survive an allocation that fails. Its text and its maps of blocks and
    // of fragments are arrays that double when full, so its next growth may take as much again as
    // they hold: two bytes a character and some 140 a line (Qt 6.4), and the new text besides.
    std::size_t GrowthFor(const std::string &text) const override {
        constexpr std::size_t PerCharacter = QtBoxBytesPerCharacter, PerLine = QtBoxBytesPerLine;
        const auto characters = static_cast<std::size_t>(document()->characterCount());
        const auto lines = static_cast<std::size_t>(document()->blockCount());
        return PerCharacter * (characters + text.size()) + PerLine * lines;
    }

    void Put(const std::string &text, int) override {
        QScrollBar *bar = verticalScrollBar();
        const int top = bar->value();
        const bool atEnd = top >= bar->maximum();
        const int anchor = textCursor().anchor(), position = textCursor().position();
        appendPlainText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
        if (textCursor().anchor() != anchor || textCursor().position() != position) {
            QTextCursor user(document());
            user.setPosition(anchor);
            user.setPosition(position, QTextCursor::KeepAnchor);
            setTextCursor(user);
        }
        bar->setValue(atEnd ? bar->maximum() : top);
    }

    void Replace(const std::string &text, int) override {
        setPlainText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    }

    int ControlLines() const override { return document()->isEmpty() ? 0 : document()->blockCount(); }

    void PassAfter(std::chrono::milliseconds delay) override { frame_.start(delay); }
    void PassSoon() override { frame_.start(0); }  // after whatever else waits in the event loop
    void AfterPass() override {}  // the widget repaints once the event loop has its turn
    bool ControlExists() const override { return true; }  // the widget is the feed

    QTimer frame_;
};

MemoEdit *EditOf(const TControl &memo) { return WidgetOf<MemoEdit>(memo); }

}  // namespace

TMemo::TMemo(TComponent *Owner) : TControl(Owner), Lines(&lines_), lines_(*this) {
    peer_->widget = new MemoEdit(ParentWidgetOf(Owner));
}

TMemo::~TMemo() = default;

int TMemo::AppendOnWindowThread(const char *text) { return EditOf(*this)->Add(text); }

void TMemo::SetTextOnWindowThread(const std::vector<std::string> &lines) { EditOf(*this)->SetText(lines); }

int TMemo::CountOnWindowThread() const { return EditOf(*this)->Count(); }

AnsiString TMemo::TextOnWindowThread() const {
    MemoEdit *edit = EditOf(*this);
    edit->Flush();
    std::string text;
    if (edit->Count() == 0) return text;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
        text += block.text().toLatin1().toStdString() + "\r\n";
    return text;
}

void TMemo::ShowBars(Bars bars) {
    auto *edit = EditOf(*this);
    edit->setVerticalScrollBarPolicy(bars.vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(bars.horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

TMemo::Bars TMemo::ShownBars() const {
    const auto *edit = EditOf(*this);
    return {edit->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, edit->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn};
}

bool TMemo::WordWrap() const { return EditOf(*this)->lineWrapMode() == QPlainTextEdit::WidgetWidth; }

namespace {

// Positions in the text as Lines->Text has it, with CR LF after every line, and in the document,
// where a line break is one character: each line before a position adds one.
int TextPosition(const QTextDocument *document, int position) {
    return position + document->findBlock(position).blockNumber();
}

int DocumentPosition(const QTextDocument *document, int position) {
    int low = 0, high = document->blockCount() - 1;  // the last line that starts at `position` or before
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (document->findBlockByNumber(middle).position() + middle <= position) low = middle;
        else high = middle - 1;
    }
    const QTextBlock line = document->findBlockByNumber(low);
    return std::clamp(position - low, line.position(), line.position() + line.length() - 1);  // not inside its CR LF
}

// Selects from `anchor` to `position`, each kept inside the text.
void Select(QPlainTextEdit *edit, int anchor, int position) {
    const QTextDocument *document = edit->document();
    QTextCursor cursor(edit->document());
    cursor.setPosition(DocumentPosition(document, std::max(anchor, 0)));
    cursor.setPosition(DocumentPosition(document, std::max(position, 0)), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

}  // namespace

int TMemo::SelStart() const {
    const MemoEdit *edit = EditOf(*this);
    return TextPosition(edit->document(), edit->textCursor().selectionStart());
}

void TMemo::SetSelStart(int start) { Select(EditOf(*this), start, start); }

int TMemo::SelLength() const {
    const MemoEdit *edit = EditOf(*this);
    const QTextCursor cursor = edit->textCursor();
    return TextPosition(edit->document(), cursor.selectionEnd()) - TextPosition(edit->document(), cursor.selectionStart());
}

void TMemo::SetSelLength(int length) {
    const int start = SelStart();
    Select(EditOf(*this), start, start + length);
}

int TMemo::SelCaret() const {
    const MemoEdit *edit = EditOf(*this);
    return TextPosition(edit->document(), edit->textCursor().position());
}

int TMemo::TopLine() const { return EditOf(*this)->verticalScrollBar()->value(); }

void TMemo::SetTopLine(int line) { EditOf(*this)->verticalScrollBar()->setValue(line); }
