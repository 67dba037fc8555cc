#include "TButton.h"

#include "TForm.h"

void TButton::Click() {
    const auto click = [this] {
        if (OnClick) OnClick(this);
    };
    if (auto *form = dynamic_cast<TForm *>(Owner())) form->RunEvent(click);
    else click();
}

void TButton::SetProperty(const TResourceProperty &property, TFormBinder &binder) {
    if (property.name == "Caption") SetCaption(StringValue(property).c_str());
    else if (property.name == "OnClick") OnClick = binder.Handler(IdentifierValue(property));
    else TControl::SetProperty(property, binder);
}
