#include "TForm.h"

#include "Peer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <vector>

namespace {

// The form's top-level window: its close button closes the form, and its frame keeps the size the
// form was given.
class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm &form) : form_(form) {}

    void SetFrame(const QRect &frame) {
        frame_ = frame;
        refitPending_ = true;
        move(frame.topLeft());  // a window's position is its frame's
        FitClientToFrame();
    }

protected:
    bool event(QEvent *event) override {
        // The window manager tells the frame after it has framed the window, which moves it: then
        // the client area is fitted once more, so that the whole window has the size asked for.
        const QEvent::Type type = event->type();
        if (refitPending_ && (type == QEvent::Move || type == QEvent::Show) && Margins() != fitted_) {
            refitPending_ = false;
            FitClientToFrame();
        }
        return QWidget::event(event);
    }

    void closeEvent(QCloseEvent *event) override {
        event->accept();
        form_.Closed();
    }

private:
    // What the frame adds around the client area; nothing until the window manager has told it.
    QMargins Margins() const {
        const QRect frame = frameGeometry(), client = geometry();
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    }

    void FitClientToFrame() {
        fitted_ = Margins();
        resize(frame_.width() - fitted_.left() - fitted_.right(), frame_.height() - fitted_.top() - fitted_.bottom());
    }

    TForm &form_;
    QRect frame_;                // the frame's place and size, as the form was given them
    QMargins fitted_;            // the frame's margins when the client area was last fitted
    bool refitPending_ = false;  // until the frame is known after the form was given its size
};

// A screen reader sees a form's window as a window (a frame, to AT-SPI), named by its caption: a
// plain top-level widget would be a filler.
QAccessibleInterface *FormAccessible(const QString &, QObject *object) {
    auto *window = dynamic_cast<FormWindow *>(object);
    return window ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

// The program's icon, in the sizes the build has put among the resources under this neutral
// folder; none when there are none. Made for each form, so that no icon outlives the toolkit.
QIcon ApplicationIcon() {
    QIcon icon;
    for (const QFileInfo &file : QDir(":/application-icon").entryInfoList(QDir::Files)) icon.addFile(file.filePath());
    return icon;
}

}  // namespace

void SetFrameGeometry(QWidget &window, const QRect &frame) {
    if (auto *form = dynamic_cast<FormWindow *>(&window)) form->SetFrame(frame);
    else window.setGeometry(frame);
}

TForm::TForm(TComponent *Owner) : TControl(Owner) {
    [[maybe_unused]] static const bool accessible = (QAccessible::installFactory(FormAccessible), true);  // for every form
    peer_->widget = new FormWindow(*this);
    peer_->widget->setWindowIcon(ApplicationIcon());
    // The desktop finds the icon for the task bar by the program's desktop file, named as the program.
    if (QGuiApplication::desktopFileName().isEmpty()) QGuiApplication::setDesktopFileName(QCoreApplication::applicationName());
}

TForm::~TForm() = default;

// Qt measures in pixels of 96 per inch and scales them to the screen itself.
int TForm::ScreenPixelsPerInch() { return 96; }

std::optional<TForm::ScreenRect> TForm::AvailableArea(const ScreenRect &form) {
    const QRect bounds(form.left, form.top, form.width, form.height);
    QScreen *screen = QGuiApplication::screenAt(bounds.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    const QRect area = screen->availableGeometry();  // in the toolkit's pixels, as the form's
    return ScreenRect{area.x(), area.y(), area.width(), area.height()};
}

void TForm::Show() { peer_->widget->show(); }
void TForm::Close() { peer_->widget->close(); }

void TForm::SetCaption(const AnsiString &caption) { peer_->widget->setWindowTitle(QString::fromLatin1(caption.c_str())); }
AnsiString TForm::Caption() const { return peer_->widget->windowTitle().toLatin1().toStdString(); }

void TForm::SetFont(const AnsiString &name, int height) {
    QFont font(QString::fromLatin1(name.c_str()));
    font.setStyleHint(QFont::SansSerif);  // a family the desktop lacks falls back to its sans-serif
    if (height != 0) font.setPixelSize(std::abs(height));
    peer_->widget->setFont(font);
}

AnsiString TForm::FontName() const { return QFontInfo(peer_->widget->font()).family().toLatin1().toStdString(); }
int TForm::FontPixelHeight() const { return peer_->widget->font().pixelSize() > 0 ? peer_->widget->font().pixelSize() : 0; }

void TForm::PutInTabOrder(const std::vector<TControl *> &ordered) {
    for (std::size_t i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1]->Window().widget, ordered[i]->Window().widget);
}

TControl *TForm::FindNextControl(TControl *current) const {
    QWidget *start = current ? current->Window().widget.data() : peer_->widget.data();
    for (QWidget *next = start->nextInFocusChain(); next && next != start; next = next->nextInFocusChain())
        for (TComponent *component : Components())
            if (auto *control = dynamic_cast<TControl *>(component); control && control->Window().widget == next)
                return control;
    return nullptr;
}
