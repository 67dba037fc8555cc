#include "TMemoFeed.h"

#include "TThread.h"

TMemoFeed::TMemoFeed(std::string lineBreak)
    : pending_(std::move(lineBreak)), put_([this](const std::string &text, int lines) { CheckedPut(text, lines); }),
      life_(std::make_shared<char>()) {}

TMemoFeed::~TMemoFeed() = default;

int TMemoFeed::Add(const char *text) {
    const int index = Count();
    pending_.Add(text);
    if (!scheduled_) {
        PassAfterDelay(TPendingText::Frame);  // a repaint costs the window several ms: the frame's additions go in at once
        scheduled_ = true;
    } else if (due_ != std::chrono::steady_clock::time_point{} && std::chrono::steady_clock::now() >= due_) {
        // A system may hand out a timer only when nothing else waits for the window (Windows does):
        // additions that keep coming, with hand-offs between them, would hold a due pass back for good.
        due_ = {};
        PassSoon();
    }
    return index;
}

void TMemoFeed::SetText(const std::vector<std::string> &lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += pending_.LineBreak();
        text += lines[i];
    }
    pending_.Clear();
    Replace(text, static_cast<int>(lines.size()));
}

int TMemoFeed::Count() const { return ControlLines() + pending_.Lines(); }

void TMemoFeed::Flush() { pending_.PutAll(put_); }

void TMemoFeed::CheckedPut(const std::string &text, int lines) {
    TPendingText::NeedRoomFor(GrowthFor(text));
    Put(text, lines);
}

void TMemoFeed::PassAfterDelay(std::chrono::steady_clock::duration delay) {
    due_ = std::chrono::steady_clock::now() + delay;
    PassAfter(std::chrono::ceil<std::chrono::milliseconds>(delay));
}

void TMemoFeed::Pass() {
    due_ = {};
    const auto start = std::chrono::steady_clock::now();
    const bool more = pending_.PutPass(put_);
    const auto cost = std::chrono::steady_clock::now() - start;
    if (!more) scheduled_ = false;  // an addition from now on schedules a pass of its own
    // The callers that came during the pass go on now, not after the paint it asked for.
    const std::weak_ptr<char> alive = life_;
    TThread::CheckSynchronize();
    if (alive.expired() || !ControlExists() || !more) return;  // a call that ran may have taken the box away
    AfterPass();
    // A put into a full control can cost far more than a frame (Wine's EDIT control walks its
    // lines at every change), where no pass can be shorter: then the next one waits as long again,
    // so that the hand-offs, the workers behind them and the user keep at least half the window's time.
    if (cost <= TPendingText::Frame) PassSoon();
    else PassAfterDelay(cost);
}
