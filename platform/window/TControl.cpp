/*
 * Applies the resource properties that controls share, and gives derived classes typed access to
 * property values. A derived SetProperty handles its own names first and passes the rest here,
 * where a name still unmatched raises an exception.
 */
#include "TControl.h"

#include "Exception.h"

namespace {

// The message joins the property's name and `what`, as in "Width takes an integer". The reference
// returned points into the property and lasts no longer than it.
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
    if (property.name == "TabOrder") {
        TabOrder = static_cast<int>(IntegerValue(property));
        return;
    }
    static const char *const sides[] = {"Left", "Top", "Width", "Height"};
    // Starts from the current bounds, so that one property changes one side: Width = 75 on a
    // control at (8, 8, 50, 25) sets (8, 8, 75, 25).
    int bounds[] = {Left(), Top(), Width(), Height()};
    for (std::size_t i = 0; i < 4; ++i)
        if (property.name == sides[i]) {
            bounds[i] = static_cast<int>(IntegerValue(property));
            SetBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
            return;
        }
    Unknown(property);
}
