#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <chrono>

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

// Sees every event of the application; a message box is answered once its own loop runs, which
// it enters right after it is shown.
struct MessageBoxAnswerer::Watch : QObject {
    Watch() {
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
            texts.push_back(box->text().toLatin1().toStdString());
            QMetaObject::invokeMethod(box, [box] { box->done(QMessageBox::Ok); }, Qt::QueuedConnection);
        }
        return false;
    }

    std::vector<std::string> texts;
    QTimer deadline;
};

MessageBoxAnswerer::MessageBoxAnswerer() : watch_(std::make_unique<Watch>()) {}

MessageBoxAnswerer::~MessageBoxAnswerer() = default;

const std::vector<std::string> &MessageBoxAnswerer::Texts() const { return watch_->texts; }
