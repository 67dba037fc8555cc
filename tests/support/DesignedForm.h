#pragma once

#include "TFormResource.h"

#include <string>

// The main form as its resource (ui/Unit1.dfm, compiled into the tests) designs it, read by the
// program's own resource parser: what the tests compare the shown form against.
class DesignedForm {
public:
    struct Bounds {
        int left = 0, top = 0, width = 0, height = 0;
        int MiddleX() const { return left + width / 2; }
        int MiddleY() const { return top + height / 2; }
        int Right() const { return left + width; }
    };

    DesignedForm();

    // The form's object, which holds its controls'.
    const TResourceObject &Root() const { return form_; }
    // The form's own object and its controls by their names ("Form1", "Memo1", "Button1", ...).
    const TResourceObject &Object(const std::string &name) const;
    // Left, Top, Width and Height, in the resource's pixels: the form's of its whole window, a
    // control's in the form's client area.
    Bounds BoundsOf(const std::string &name) const;
    // The font's height in pixels (the resource's Font.Height, negative for the character height),
    // which the controls take from the form.
    int FontPixelHeight() const;

private:
    TResourceObject form_;
};
