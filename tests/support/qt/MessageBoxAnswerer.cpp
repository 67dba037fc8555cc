#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

// Sees every event of the application; a message box is answered once its own loop runs, which
// it enters right after it is shown.
struct MessageBoxAnswerer::Watch : QObject {
    explicit Watch(std::function<void()> insteadOfOk) : instead(std::move(insteadOfOk)) {
        QApplication::instance()->installEventFilter(this);
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [] {
            ADD_FAILURE() << GaveUp;
            QCoreApplication::exit();  // every loop of the thread, a box's included
        });
        deadline.start(std::chrono::minutes(1));
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *box = event->type() == QEvent::Show ? qobject_cast<QMessageBox *>(watched) : nullptr;
        if (box) {
            texts.push_back(box->text().toStdString());
            QMetaObject::invokeMethod(
                box, [this, box] { instead ? instead() : box->done(QMessageBox::Ok); }, Qt::QueuedConnection);
        }
        return false;
    }

    std::function<void()> instead;
    std::vector<std::string> texts;
    QTimer deadline;
};

MessageBoxAnswerer::MessageBoxAnswerer(std::function<void()> instead) : watch_(std::make_unique<Watch>(std::move(instead))) {}

MessageBoxAnswerer::~MessageBoxAnswerer() = default;

const std::vector<std::string> &MessageBoxAnswerer::Texts() const { return watch_->texts; }
