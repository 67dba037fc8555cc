#pragma once

#include "TPendingText.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A text box's feed: its additions gathered (TPendingText) and put into its control a pass at a
// time. The first pass comes a frame after the first addition, so that the additions of a frame go
// in together; while lines remain, the next comes soon after, once whatever waits has had its
// turn, or, after a pass that cost more than a frame, once as long again has gone by. The
// hand-offs that came during a pass are served as soon as it is done, not after the paint it asked
// for. Memory is checked for room before every put, as a control that grows may not survive an
// allocation that fails. Readers see the gathered additions as if they were in.
//
// A backend's text box derives from it and gives its control's own calls: the put, its lines, the
// room a growth needs, and the schedule of a pass; the order of a pass is this class's alone. On
// the window's thread only.
class TMemoFeed {
public:
    // `lineBreak` is the control's own: it joins the lines handed to Put and Replace.
    explicit TMemoFeed(std::string lineBreak);
    virtual ~TMemoFeed();
    TMemoFeed(const TMemoFeed &) = delete;
    TMemoFeed &operator=(const TMemoFeed &) = delete;

    // Gathers an addition (TPendingText::Add) and returns the index of its first line.
    int Add(const char *text);
    // Replaces every line, those gathered and those in the control.
    void SetText(const std::vector<std::string> &lines);
    // The lines in the control and those gathered.
    int Count() const;
    // Puts everything gathered in at once: for a reader that needs the control whole.
    void Flush();
    // One pass, when the schedule the backend was given comes due. The feed may be gone when this
    // returns: a hand-off it served may have taken the box away.
    void Pass();

protected:
    // The bytes memory must have room for as the control takes `text` after its last line: its
    // own growth, which may hold its old and its new storage at once.
    virtual std::size_t GrowthFor(const std::string &text) const = 0;
    // Puts `text`, holding `lines` lines, after the control's last line, leaving the user's caret
    // and selection where they were, and the view too unless it was at the end, where it stays.
    // Raises std::bad_alloc, the control as it was, where the control did not take them.
    virtual void Put(const std::string &text, int lines) = 0;
    // Sets the control's whole text to `text`, holding `lines` lines.
    virtual void Replace(const std::string &text, int lines) = 0;
    // The lines the control holds.
    virtual int ControlLines() const = 0;
    // Pass to be called once `delay` has gone; none is on its way.
    virtual void PassAfter(std::chrono::milliseconds delay) = 0;
    // Pass to be called once whatever else waits for the window has had its turn, in place of one
    // on its way.
    virtual void PassSoon() = 0;
    // What follows a pass after which lines remain, before the next is scheduled (a due paint).
    virtual void AfterPass() = 0;
    // Whether the control is still there after the hand-offs ran, the feed being.
    virtual bool ControlExists() const = 0;

private:
    void CheckedPut(const std::string &text, int lines);  // the room checked, then Put
    void PassAfterDelay(std::chrono::steady_clock::duration delay);  // PassAfter, its moment kept in due_

    TPendingText pending_;
    const TPendingText::Put put_;
    bool scheduled_ = false;  // a pass is on its way, until one finds no lines left after it
    std::chrono::steady_clock::time_point due_;  // when the pass PassAfter waits for is due; none: the epoch
    const std::shared_ptr<char> life_;  // gone with the feed: a pass sees whether the hand-offs took it away
};
