#include "TMemo.h"

#include "Peer.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <QTimer>

namespace {

// The text box's widget. Additions are gathered and put into the document once a frame: one
// layout and one repaint however many additions arrive, from however many threads. One pass of the
// event loop puts in at most FrameLines lines, so that a huge batch never holds the window up for
// long; the rest follows in the next passes. Readers see the gathered additions as if they were
// in already.
class MemoEdit : public QPlainTextEdit {
public:
    static constexpr int FrameMs = 33;  // 30 repaints a second at most: each one costs the window several ms
    static constexpr int FrameLines = 2000;

    explicit MemoEdit(QWidget *parent) : QPlainTextEdit(parent) {
        setUndoRedoEnabled(false);  // a long run would otherwise keep every addition to undo
        setTabChangesFocus(true);  // Tab moves on to the next control, as in a dialog
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        frame_.setSingleShot(true);
        QObject::connect(&frame_, &QTimer::timeout, this, [this] {
            Flush(FrameLines);
            if (pendingLines_ > 0) frame_.start(0);  // the rest of a backlog: after whatever else waits
        });
    }

    void Append(const char *bytes) {
        const QString text = QString::fromLatin1(bytes).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (pendingLines_ > 0) pending_ += QLatin1Char('\n');
        pending_ += text;
        pendingLines_ += 1 + static_cast<int>(text.count(QLatin1Char('\n')));
        if (!frame_.isActive()) frame_.start(FrameMs);
    }

    // Puts up to `maxLines` gathered lines into the document, or all of them when negative.
    void Flush(int maxLines = -1) {
        if (pendingLines_ == 0) return;
        qsizetype cut = pending_.size();
        int lines = pendingLines_;
        if (maxLines >= 0 && pendingLines_ > maxLines) {
            cut = -1;
            for (int i = 0; i < maxLines; ++i) cut = pending_.indexOf(QLatin1Char('\n'), cut + 1);
            lines = maxLines;
        }
        appendPlainText(pending_.left(cut));  // keeps the view at the end only if it was there
        pending_.remove(0, cut < pending_.size() ? cut + 1 : cut);
        pendingLines_ -= lines;
    }

    void Replace(const QString &text) {
        pending_.clear();
        pendingLines_ = 0;
        setPlainText(text);
    }

    int Count() const { return (document()->isEmpty() ? 0 : document()->blockCount()) + pendingLines_; }

private:
    QString pending_;       // additions not yet in the document, in order, one line break between
    int pendingLines_ = 0;  // the lines in pending_
    QTimer frame_;
};

MemoEdit *EditOf(const TControl &memo) { return WidgetOf<MemoEdit>(memo); }

}  // namespace

TMemo::TMemo(TComponent *Owner) : TControl(Owner), Lines(&lines_), lines_(*this) {
    peer_->widget = new MemoEdit(ParentWidgetOf(Owner));
}

TMemo::~TMemo() = default;

int TMemo::AppendOnWindowThread(const char *text) {
    const int index = CountOnWindowThread();
    EditOf(*this)->Append(text);
    return index;
}

void TMemo::SetTextOnWindowThread(const std::vector<std::string> &lines) {
    QStringList text;
    for (const std::string &line : lines) text << QString::fromLatin1(line.c_str());
    EditOf(*this)->Replace(text.join(QLatin1Char('\n')));
}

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

void TMemo::SetScrollBars(TScrollStyle style) {
    auto *edit = EditOf(*this);
    const bool vertical = style == ssVertical || style == ssBoth;
    const bool horizontal = style == ssHorizontal || style == ssBoth;
    edit->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

TScrollStyle TMemo::ScrollBars() const {
    const auto *edit = EditOf(*this);
    const bool vertical = edit->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    const bool horizontal = edit->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    return vertical ? (horizontal ? ssBoth : ssVertical) : (horizontal ? ssHorizontal : ssNone);
}

bool TMemo::WordWrap() const { return EditOf(*this)->lineWrapMode() == QPlainTextEdit::WidgetWidth; }
