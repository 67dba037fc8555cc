#pragma once

#include "AnsiString.h"
#include "TForm.h"

#include <memory>

// Shows the user the notices of TNotices, each once, in a message box owned by a shown form, on
// the window's thread: those that wait as soon as the window's loop runs, those that come later
// as they come, for as long as this lives.
class TNoticeBox {
public:
    // On the window's thread, once `owner` is shown.
    explicit TNoticeBox(TForm &owner);
    ~TNoticeBox();
    TNoticeBox(const TNoticeBox &) = delete;
    TNoticeBox &operator=(const TNoticeBox &) = delete;

private:
    void ShowWaiting();

    // The backend's: its way to the window's thread, which drops what was asked of it when it
    // goes; asking it, from any thread and without waiting, to call ShowWaiting there once the
    // window's loop runs; and the box itself, shown until the user answers it.
    struct Peer;
    std::shared_ptr<Peer> MakePeer();
    void Schedule();
    static void Show(TForm &owner, const AnsiString &text);

    TForm &owner_;
    std::shared_ptr<Peer> peer_;
};
