#pragma once

#include "AnsiString.h"
#include "TControl.h"

#include <string>
#include <vector>

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A multi-line text box.
class TMemo : public TControl {
public:
    explicit TMemo(TComponent *Owner);
    ~TMemo() override;

    class TLines {
    public:
        // One addition, starting on a new line after the current last one; CR LF pairs inside
        // `text` start further lines, and a zero character ends it. Safe from any thread: off the
        // window's thread the addition is carried out there, whole, and the caller waits for it,
        // so additions of different threads never splice. Returns the index of its first line.
        int Add(const AnsiString &text);
        void SetText(const std::vector<std::string> &lines);  // replaces all lines
        int Count() const;
        AnsiString Text() const;  // every line followed by CR LF

    private:
        friend class TMemo;
        explicit TLines(TMemo &memo) : memo_(memo) {}
        TMemo &memo_;
    };
    TLines *const Lines;

    void SetProperty(const TResourceProperty &property, TFormBinder &binder) override;
    const char *ClassName() const override { return "TMemo"; }
    void SetScrollBars(TScrollStyle style);
    TScrollStyle ScrollBars() const;
    bool WordWrap() const;

    // On the window's thread. The caret and the selection, in characters of the text as
    // Lines->Text has it (CR LF, two characters, after every line): the selection runs from
    // SelStart for SelLength characters, and SelCaret is the end of it that holds the caret.
    // Setting SelStart puts the caret there and selects nothing; setting SelLength selects from
    // SelStart, the caret at the other end: a negative length selects as far before it, as a
    // selection made upwards does.
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    int SelCaret() const;
    // On the window's thread. The first line in view, counting lines as the box shows them (a
    // wrapped line as several); setting it scrolls as near to that as the text allows.
    int TopLine() const;
    void SetTopLine(int line);

private:
    // The backend's half of the scroll-bar style: which bars the box has.
    struct Bars {
        bool vertical = false;
        bool horizontal = false;
    };
    void ShowBars(Bars bars);
    Bars ShownBars() const;

    // The backend's halves of TLines, on the window's thread.
    int AppendOnWindowThread(const char *text);
    void SetTextOnWindowThread(const std::vector<std::string> &lines);
    int CountOnWindowThread() const;
    AnsiString TextOnWindowThread() const;

    TLines lines_;
};
