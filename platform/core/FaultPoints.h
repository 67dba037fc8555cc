#pragma once

// Points where a test can make an operation fail on purpose, or watch it pass. The code marks each
// with Hit; only the tests arm them (FaultInjection.h, among the platform's internals). Unarmed, a
// pass costs one relaxed atomic load.
namespace FaultInjection {

enum class Point {
    ThreadCreate,  // TThread's constructor, before the thread is made
    ListAdd,       // TStringList::Add, before the line is stored
    ListText,      // TStringList::Text, before the text is built
    MemoAdd,       // TMemo's Lines->Add, on the window's thread, before the text is added
    FormCreate,    // TApplication::CreateForm, before the form is made
    FileAppend,    // TAppendFile::Append, its text under way, before it is written
    LogFormat,     // TFILE::Printf, before a text too long for its buffer gets a buffer of its own
    PendingLine,   // a text box's pending text, at each further line of an addition, before it is stored
    Count          // the number of points above; stays last
};

// Runs what a test armed at `point`, if anything, on the passing thread; what that raises, the
// operation raises.
void Hit(Point point);

}  // namespace FaultInjection
