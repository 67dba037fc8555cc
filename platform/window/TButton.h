#pragma once

#include "AnsiString.h"
#include "TControl.h"

// A push button.
class TButton : public TControl {
public:
    explicit TButton(TComponent *Owner);
    ~TButton() override;

    TNotifyEvent OnClick;

    // What a user's click does: runs OnClick, as an event of the form that owns the button (whose
    // listener, the application, handles what it raises).
    void Click();

    void SetCaption(const AnsiString &caption);
    AnsiString Caption() const;

    void SetProperty(const TResourceProperty &property, TFormBinder &binder) override;
    const char *ClassName() const override { return "TButton"; }
    bool NamedByCaption() const override { return true; }
};
