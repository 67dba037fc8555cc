#include "TForm.h"

#include "Exception.h"
#include "TButton.h"
#include "TMemo.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The match is exact, case included, and a control class has to be listed here before a resource
// can use it. The error carries no place; the step in ReadResource that calls this adds it.
TControl *CreateControl(const std::string &className, TForm *owner) {
    if (className == "TMemo") return new TMemo(owner);
    if (className == "TButton") return new TButton(owner);
    throw Exception("unknown class " + className);
}

// value * multiplier / divisor, rounded half away from zero as the system's MulDiv.
int Scaled(int value, int multiplier, int divisor) {
    // The product is taken in 64 bits so that it cannot overflow an int. Division cuts toward
    // zero, so half the divisor is added to a positive product and taken from a negative one: 13 *
    // 144 / 96 is 19.5 and gives 20, and -13 gives -20.
    const long long product = static_cast<long long>(value) * multiplier;
    const long long half = divisor / 2;
    return static_cast<int>((product >= 0 ? product + half : product - half) / divisor);
}

}  // namespace

void TForm::Closed() {
    if (listener_) listener_->FormClosed(*this);
}

void TForm::SessionEnding() {
    if (listener_) listener_->SessionEnding(*this);
}

void TForm::RunEvent(const std::function<void()> &handler) {
    if (listener_) listener_->RunEvent(handler);
    else handler();
}

void TForm::ReadResource(const std::string &resource, const std::string &sourceName, TFormBinder &binder) {
    // The whole text is parsed before the form is touched, so a syntax error leaves it as it was.
    // Parser errors name their line already and stay outside `at`, which would add the place
    // twice.
    const TResourceObject root = ParseFormResource(resource, sourceName);
    // Every step's error is raised again with the place in the resource it came from.
    const auto at = [&sourceName](int line, const std::function<void()> &step) {
        try {
            step();
        } catch (const Exception &e) {
            throw Exception(ResourceError(sourceName, line, e.Message.ToStdString()));
        }
    };

    at(root.line, [&] {
        // Checked before any property is set, so a resource for another class changes nothing
        // here.
        if (root.className != binder.ClassName())
            throw Exception("the resource describes " + root.className + ", not " + binder.ClassName());
    });
    Name = root.name.c_str();
    for (const TResourceProperty &property : root.properties) at(property.line, [&] { SetProperty(property, binder); });

    for (const TResourceObject &child : root.children) {
        // Declared outside the step because the properties below need it; a failed step throws, so
        // it is not null there.
        TControl *control = nullptr;
        at(child.line, [&] {
            if (!child.children.empty()) throw Exception(child.name + ": only a form holds other controls");
            control = CreateControl(child.className, this);
            // The name comes first, as the accessible name is taken from it.
            control->Name = child.name.c_str();
            if (!control->NamedByCaption()) control->SetAccessibleName(control->Name);
            binder.AssignField(child.name, control);
        });
        for (const TResourceProperty &property : child.properties)
            at(property.line, [&] { control->SetProperty(property, binder); });
    }
    // Once everything is read: PixelsPerInch comes after the sizes, and the controls after it.
    if (const int screen = ScreenPixelsPerInch(); screen != designPixelsPerInch_) ScaleBy(screen, designPixelsPerInch_);
    // After scaling, which can push the window past the screen's edge.
    KeepOnScreen();
    ApplyTabOrder();
}

TForm::ScreenRect TForm::FitInto(ScreenRect form, const ScreenRect &area) {
    // Sizes are cut before positions are clamped: std::clamp needs its lower bound not above its
    // upper one, which holds once the form is no larger than the area. With an area from 0 to
    // 1920, a form 400 wide at 1800 moves to 1520, and one 2500 wide becomes 1920 wide at 0.
    form.width = std::min(form.width, area.width);
    form.height = std::min(form.height, area.height);
    form.left = std::clamp(form.left, area.left, area.left + area.width - form.width);
    form.top = std::clamp(form.top, area.top, area.top + area.height - form.height);
    return form;
}

// A form designed for a larger screen, or scaled past one, would put its caption or its buttons
// where no one can reach them: it is moved and cut to fit, its controls left where they are.
void TForm::KeepOnScreen() {
    const ScreenRect bounds{Left(), Top(), Width(), Height()};
    const std::optional<ScreenRect> area = AvailableArea(bounds);
    if (!area || area->width <= 0 || area->height <= 0) return;
    if (const ScreenRect fitted = FitInto(bounds, *area); fitted != bounds)
        SetBounds(fitted.left, fitted.top, fitted.width, fitted.height);
}

void TForm::ApplyTabOrder() {
    std::vector<TControl *> ordered;
    // Components that are not controls, and controls whose TabOrder is still -1, stay out of the
    // list.
    for (TComponent *component : Components())
        if (auto *control = dynamic_cast<TControl *>(component); control && control->TabOrder >= 0) ordered.push_back(control);
    std::stable_sort(ordered.begin(), ordered.end(), [](TControl *a, TControl *b) { return a->TabOrder < b->TabOrder; });
    PutInTabOrder(ordered);
}

void TForm::ScaleBy(int multiplier, int divisor) {
    const auto scale = [&](TControl &control) {
        control.SetBounds(Scaled(control.Left(), multiplier, divisor), Scaled(control.Top(), multiplier, divisor),
                          Scaled(control.Width(), multiplier, divisor), Scaled(control.Height(), multiplier, divisor));
    };
    scale(*this);
    for (TComponent *component : Components())
        if (auto *control = dynamic_cast<TControl *>(component)) scale(*control);
    // FontPixelHeight gives the height without the sign SetFont expects for a character height, so
    // it is negated: 11 pixels scaled by 144 / 96 become -17. A height of 0 leaves the font alone.
    if (const int height = FontPixelHeight(); height != 0) SetFont(FontName(), -Scaled(height, multiplier, divisor));
}

void TForm::SetProperty(const TResourceProperty &property, TFormBinder &binder) {
    const std::string &name = property.name;
    if (name == "Caption") {
        SetCaption(StringValue(property).c_str());
    } else if (name == "Font.Name") {
        // SetFont takes name and height together, but the resource gives them one at a time, so
        // each branch passes the other half back as the window has it.
        SetFont(StringValue(property).c_str(), -FontPixelHeight());
    } else if (name == "Font.Height") {
        SetFont(FontName(), static_cast<int>(IntegerValue(property)));
    } else if (name == "OnCreate") {
        OnCreate = binder.Handler(IdentifierValue(property));
    } else if (name == "Color" || name == "Font.Charset" || name == "Font.Color" || name == "OldCreateOrder") {
        IdentifierValue(property);  // the desktop's own colours, character set and creation order serve
    } else if (name == "PixelsPerInch") {
        const long pixelsPerInch = IntegerValue(property);
        // The value later divides in ScaleBy, so zero must not get through, and it is checked as a
        // long before it is narrowed to int.
        if (pixelsPerInch < 1 || pixelsPerInch > 10000) throw Exception("PixelsPerInch takes a number from 1 to 10000");
        // Only kept here; ReadResource scales once all sizes are read.
        designPixelsPerInch_ = static_cast<int>(pixelsPerInch);
    } else if (name == "TextHeight") {
        IntegerValue(property);  // the designer's measure of its font, which the font itself gives here
    } else if (name == "Font.Style") {
        if (property.value.kind != TResourceValue::Kind::Set) throw Exception("Font.Style takes a set");
    } else {
        TControl::SetProperty(property, binder);
    }
}
