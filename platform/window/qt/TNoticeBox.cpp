/*
 * Schedule queues ShowWaiting on the thread that made the peer, and Show holds its caller in a
 * modal warning until the user answers.
 */
#include "TNoticeBox.h"

#include "Peer.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QObject>

// Calls queued for an object are dropped when it is destroyed.
struct TNoticeBox::Peer {
    QObject context;
};

std::shared_ptr<TNoticeBox::Peer> TNoticeBox::MakePeer() { return std::make_shared<Peer>(); }

void TNoticeBox::Schedule() {
    // Queued even when called on that thread, so ShowWaiting never runs inside Schedule.
    QMetaObject::invokeMethod(&peer_->context, [this] { ShowWaiting(); }, Qt::QueuedConnection);
}

void TNoticeBox::Show(TForm &owner, const AnsiString &text) {
    QMessageBox::warning(owner.Window().widget.data(), QCoreApplication::applicationName(), QString::fromLocal8Bit(text.c_str()));
}
