#include "TMemo.h"

#include "Exception.h"
#include "FaultPoints.h"
#include "TThread.h"

int TMemo::TLines::Add(const AnsiString &text) {
    // Points into `text`, which the waiting caller keeps alive until the addition is made.
    const char *zeroTerminated = text.c_str();
    int index = 0;
    TThread::Synchronize([&] {
        FaultInjection::Hit(FaultInjection::Point::MemoAdd);
        index = memo_.AppendOnWindowThread(zeroTerminated);
    });
    return index;
}

void TMemo::TLines::SetText(const std::vector<std::string> &lines) {
    TThread::Synchronize([&] { memo_.SetTextOnWindowThread(lines); });
}

int TMemo::TLines::Count() const {
    int count = 0;
    TThread::Synchronize([&] { count = memo_.CountOnWindowThread(); });
    return count;
}

AnsiString TMemo::TLines::Text() const {
    AnsiString text;
    TThread::Synchronize([&] { text = memo_.TextOnWindowThread(); });
    return text;
}

void TMemo::SetScrollBars(TScrollStyle style) {
    // Bars takes the vertical flag first: ssVertical gives {true, false}.
    ShowBars({style == ssVertical || style == ssBoth, style == ssHorizontal || style == ssBoth});
}

// Asks the box which bars it has, as no style is stored, and reverses SetScrollBars.
TScrollStyle TMemo::ScrollBars() const {
    const Bars shown = ShownBars();
    return shown.vertical ? (shown.horizontal ? ssBoth : ssVertical) : (shown.horizontal ? ssHorizontal : ssNone);
}

void TMemo::SetProperty(const TResourceProperty &property, TFormBinder &binder) {
    if (property.name == "Lines.Strings") {
        if (property.value.kind != TResourceValue::Kind::Strings) throw Exception("Lines.Strings takes a list of strings");
        Lines->SetText(property.value.items);
    } else if (property.name == "ScrollBars") {
        const std::string &style = IdentifierValue(property);
        if (style == "ssNone") SetScrollBars(ssNone);
        else if (style == "ssHorizontal") SetScrollBars(ssHorizontal);
        else if (style == "ssVertical") SetScrollBars(ssVertical);
        else if (style == "ssBoth") SetScrollBars(ssBoth);
        else throw Exception("unknown scroll bar style " + style);
    } else {
        // Names not handled above go to the base class, which raises Exception for unknown ones.
        TControl::SetProperty(property, binder);
    }
}
