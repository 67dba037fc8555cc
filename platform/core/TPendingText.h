#pragma once

#include <chrono>
#include <functional>
#include <string>

// A text box's additions that are not in its control yet, and how they go in: a pass at a time,
// each pass as many whole lines as fit PassBudget by what the passes before cost, so that the
// window never holds up for long and a backlog still goes in as fast as the control takes it.
// A control that costs more than the budget for any put gets passes three times that long instead.
//
// CR LF, a lone CR and a lone LF each end a line, and every addition starts a line of its own.
// The lines are handed out joined by the control's own line break, with none at the end. Taking
// moves a read offset, so every byte is copied in once and out once however long the backlog.
// Used on the window's thread only.
class TPendingText {
public:
    // Puts `text`, holding `lines` lines, after the control's last line.
    using Put = std::function<void(const std::string &text, int lines)>;
    static constexpr std::chrono::microseconds PassBudget{8000};
    // The fewest lines a pass takes while that many wait. Below it, a control's own cost per put
    // swamps what a line costs, the measures turn to noise, and passes of a line or two could
    // never tell again that they ought to grow: a backlog went in at 25 lines a second.
    static constexpr int MinPassLines = 200;

    explicit TPendingText(std::string lineBreak);

    void Add(const char *text);
    int Lines() const { return lines_; }
    void Clear();

    // The first `maxLines` lines gathered (at least one; all when there are fewer), which are then gone.
    std::string Take(int maxLines);
    // One pass; returns whether lines remain for another.
    bool PutPass(const Put &put);
    // Everything gathered, at once: for a reader that needs the control whole.
    void PutAll(const Put &put);

private:
    void Compact();
    void Measured(int lines, double cost);  // a pass of `lines` lines cost `cost` microseconds

    const std::string lineBreak_;
    std::string text_;      // the gathered lines from read_ on, lineBreak_ between them
    std::size_t read_ = 0;  // where the lines not taken yet begin
    int lines_ = 0;         // lines from read_ on
    int passLines_ = 2000;  // what the next pass takes: a first guess, corrected by every pass
    int lastLines_ = 0;     // the last pass: its lines and what it cost, in microseconds
    double lastCost_ = 0;
    double perPut_ = 0;     // what the control costs for a put however few lines, in microseconds
};
