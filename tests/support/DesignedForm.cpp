/*
 * Parses the compiled-in resource text once, on construction, into a tree that later lookups
 * search; an absent object or integer property throws std::runtime_error instead of giving a
 * default.
 */
#include "DesignedForm.h"

#include <cstdlib>
#include <stdexcept>

extern const char DesignedFormText[];  // ui/Unit1.dfm, compiled in

namespace {

// Depth first, an object before its children, so the first of equal names wins; the result points
// into the caller's tree.
const TResourceObject *Find(const TResourceObject &object, const std::string &name) {
    if (object.name == name) return &object;
    for (const TResourceObject &child : object.children)
        if (const TResourceObject *found = Find(child, name)) return found;
    return nullptr;
}

long Integer(const TResourceObject &object, const std::string &property) {
    // A property of the right name but another kind is passed over, and ends in the same exception
    // as a missing one.
    for (const TResourceProperty &p : object.properties)
        if (p.name == property && p.value.kind == TResourceValue::Kind::Integer) return p.value.integer;
    throw std::runtime_error("Unit1.dfm: " + object.name + " has no " + property);
}

}  // namespace

DesignedForm::DesignedForm() : form_(ParseFormResource(DesignedFormText, "Unit1.dfm")) {}

const TResourceObject &DesignedForm::Object(const std::string &name) const {
    if (const TResourceObject *found = Find(form_, name)) return *found;
    throw std::runtime_error("Unit1.dfm has no object " + name);
}

DesignedForm::Bounds DesignedForm::BoundsOf(const std::string &name) const {
    const TResourceObject &object = Object(name);
    return {static_cast<int>(Integer(object, "Left")), static_cast<int>(Integer(object, "Top")),
            static_cast<int>(Integer(object, "Width")), static_cast<int>(Integer(object, "Height"))};
}

// The sign is dropped: -11 gives 11.
int DesignedForm::FontPixelHeight() const { return static_cast<int>(std::labs(Integer(form_, "Font.Height"))); }
