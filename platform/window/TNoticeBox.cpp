#include "TNoticeBox.h"

#include "TNotices.h"

TNoticeBox::TNoticeBox(TForm &owner) : owner_(owner), peer_(MakePeer()) {
    TNotices::SetAnnounce([this] { Schedule(); });
}

// Once TNotices has stopped calling Schedule, the peer goes, and with it any call still asked for.
TNoticeBox::~TNoticeBox() { TNotices::SetAnnounce(nullptr); }

void TNoticeBox::ShowWaiting() {
    for (const AnsiString &text : TNotices::TakeAll()) Show(owner_, text);
}
