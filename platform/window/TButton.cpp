/*
 * Runs OnClick under the application's exception handling, and reads Caption and OnClick from a
 * form's resource, leaving other properties to TControl.
 */
#include "TButton.h"

#include "TApplication.h"

void TButton::Click() {
    Application->HandleEvent([this] {
        if (OnClick) OnClick(this);
    });
}

void TButton::SetProperty(const TResourceProperty &property, TFormBinder &binder) {
    if (property.name == "Caption") SetCaption(StringValue(property).c_str());
    else if (property.name == "OnClick") OnClick = binder.Handler(IdentifierValue(property));
    else TControl::SetProperty(property, binder);
}
