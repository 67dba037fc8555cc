#pragma once

#include <functional>

// Points inside the platform where a test can make an operation fail (or watch it happen) on
// purpose. Nothing outside the tests arms them; unarmed, a point costs one relaxed atomic load.
class FaultInjection {
public:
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

    // Runs `action` at the next `times` passes through `point` (on the passing thread); the action
    // may throw, which the operation then raises. Arming a point again replaces its action.
    static void Arm(Point point, std::function<void()> action, int times = 1);
    static void DisarmAll();

    static void Hit(Point point);
};
