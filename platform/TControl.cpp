/*
 * Applies one named property to a control: SetProperty picks the setter by name, and the typed
 * readers reject a value of the wrong kind with an Exception that names the property.
 */
#include "TControl.h"

#include "Exception.h"

namespace {

// The reference returned points into `property`, so it is good only while that lives.
const TResourceValue &ValueOfKind(const TResourceProperty &property, TResourceValue::Kind kind, const char *what) {
    if (property.value.kind != kind)
        throw Exception(property.name + " takes " + what);
    return property.value;
}

}  // namespace

long TControl::IntegerValue(const TResourceProperty &property) {
    return ValueOfKind(property, TResourceValue::Kind::Integer, "an integer").integer;
}

const std::string &TControl::StringValue(const TResourceProperty &property) {
    return ValueOfKind(property, TResourceValue::Kind::String, "a quoted string").text;
}

const std::string &TControl::IdentifierValue(const TResourceProperty &property) {
    return ValueOfKind(property, TResourceValue::Kind::Identifier, "a name").text;
}

void TControl::Unknown(const TResourceProperty &property) const {
    throw Exception(std::string(ClassName()) + " has no property " + property.name);
}

void TControl::SetProperty(const TResourceProperty &property, TFormBinder &) {
    const std::string &name = property.name;
    // Converted before the dispatch: a listed name with a non-integer value raises before anything
    // changes, while an unlisted name skips the conversion and reaches Unknown.
    const int value = name == "TabOrder" || name == "Left" || name == "Top" || name == "Width" || name == "Height"
                          ? static_cast<int>(IntegerValue(property))
                          : 0;
    // SetBounds takes all four numbers, so the other three are read back: Left = 8 on bounds 0, 5,
    // 100, 20 calls SetBounds(8, 5, 100, 20).
    if (name == "TabOrder") TabOrder = value;
    else if (name == "Left") SetBounds(value, Top(), Width(), Height());
    else if (name == "Top") SetBounds(Left(), value, Width(), Height());
    else if (name == "Width") SetBounds(Left(), Top(), value, Height());
    else if (name == "Height") SetBounds(Left(), Top(), Width(), value);
    else Unknown(property);
}
