#pragma once

#include "TLossReport.h"
#include "TPassPlanner.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

// A text box's additions that are not in its control yet, and how they go in: a pass at a time,
// each pass as many whole lines as TPassPlanner plans from what the control's recent passes cost.
//
// CR LF, a lone CR and a lone LF each end a line, and every addition starts a line of its own.
// The lines are handed out joined by the control's own line break, with none at the end. Taking
// moves a read offset, so every byte is copied in once and out once however long the backlog.
// Lines that memory has no room for, here or in the control, are not shown: they are counted,
// the user is told once (on stderr, and in a box through TNotices), and the count is said on stderr
// when the text goes. Used on the window's thread only, which every change checks.
class TPendingText {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // Puts `text`, holding `lines` lines, after the control's last line. Raises std::bad_alloc,
    // having put none of it, where the control has no room for it.
    using Put = std::function<void(const std::string &text, int lines)>;
    // For a put about to grow a control that does not survive an allocation that fails: raises
    // std::bad_alloc unless memory has room for `growth` bytes and for the rest of the process
    // meanwhile (a click's threads, the queue, a paint).
    static void NeedRoomFor(std::size_t growth);
    // The longest a pass may hold the window, and the shortest time between two repaints: the
    // planner's, for the backends that time the passes.
    static constexpr std::chrono::milliseconds Frame = TPassPlanner::Frame;

    explicit TPendingText(std::string lineBreak, Clock clock = std::chrono::steady_clock::now);
    ~TPendingText();

    void Add(const char *text);
    int Lines() const { return lines_; }
    const std::string &LineBreak() const { return lineBreak_; }
    long NotShown() const { return static_cast<long>(notShown_.Counted().lines); }
    void Clear();

    // The first `maxLines` lines gathered (at least one; all when there are fewer), which are then gone.
    std::string Take(int maxLines);
    // One pass; returns whether lines remain for another.
    bool PutPass(const Put &put);
    // Everything gathered, at once: for a reader that needs the control whole.
    void PutAll(const Put &put);

private:
    std::size_t EndOf(int lines) const;  // where the first `lines` lines from read_ end
    void Skip(std::size_t end, int lines);  // the first `lines` lines, ending at `end`, are gone
    bool PutLines(const Put &put, int lines);  // whether the control took them
    void Lost(int lines);  // memory had no room for them: counted, and the user told once
    void Compact();

    const std::string lineBreak_;
    const Clock clock_;
    std::string text_;      // the gathered lines from read_ on, lineBreak_ between them
    std::size_t read_ = 0;  // where the lines not taken yet begin
    int lines_ = 0;         // lines from read_ on
    TLossReport notShown_;  // lines memory had no room for
    TPassPlanner planner_;  // how many lines the next pass takes
};
