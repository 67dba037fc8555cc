#pragma once

#include "AnsiString.h"
#include "TControl.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TForm;

// What a form tells the one that made it, who listens from then on: its window has closed, the
// desktop session is ending, and an event of its controls' is to be run.
class TFormListener {
public:
    virtual void FormClosed(TForm &form) = 0;
    virtual void SessionEnding(TForm &form) = 0;
    // Runs `handler`, which may raise: the listener decides what becomes of that.
    virtual void RunEvent(const std::function<void()> &handler) = 0;

protected:
    ~TFormListener() = default;
};

// A window holding controls, built from a form resource.
class TForm : public TControl {
public:
    explicit TForm(TComponent *Owner);
    ~TForm() override;

    TNotifyEvent OnCreate;

    // Who is told of the form's events, set by whoever makes the form. A form without one runs its
    // controls' events as they are and tells the others to nobody.
    void SetListener(TFormListener *listener) { listener_ = listener; }

    // Builds the form from `resource`: sets the form's own properties, creates each control by its
    // class name, sets its properties, stores it in the field of its name and binds the handlers
    // the resource names. A mistake raises Exception naming `sourceName` and the line.
    void ReadResource(const std::string &resource, const std::string &sourceName, TFormBinder &binder);

    void Show();
    void Close();  // as the window's close button: closing the main form ends the application
    // The backend's reports: the window has closed, by Close or by the user; the desktop session
    // is ending, which ends the process as soon as the report has returned.
    void Closed();
    void SessionEnding();
    // Runs an event of one of the form's controls, through the listener.
    void RunEvent(const std::function<void()> &handler);

    void SetCaption(const AnsiString &caption);
    AnsiString Caption() const;
    void SetFont(const AnsiString &name, int height);  // a negative height is a character height in pixels
    AnsiString FontName() const;  // the family the window shows
    int FontPixelHeight() const;

    // The screen's pixels per inch as this program sees them: the resource's sizes are scaled
    // from its PixelsPerInch to this.
    static int ScreenPixelsPerInch();

    // A rectangle on the screen: a form's whole window, or a part of the screen.
    struct ScreenRect {
        int left, top, width, height;
        bool operator==(const ScreenRect &) const = default;
    };
    // `form` moved into `area`, and where it is larger, cut to its size; as it was when it fits.
    static ScreenRect FitInto(ScreenRect form, const ScreenRect &area);

    // The control that Tab moves to from `current` (from the first control when null).
    TControl *FindNextControl(TControl *current) const;

    void SetProperty(const TResourceProperty &property, TFormBinder &binder) override;
    const char *ClassName() const override { return "TForm"; }
    bool NamedByCaption() const override { return true; }

private:
    // Sorts the controls that have a TabOrder by it, keeping the resource's order among equals.
    void ApplyTabOrder();
    // The backend's half: Tab moves through `ordered` in its order.
    void PutInTabOrder(const std::vector<TControl *> &ordered);
    // Scales the form's and its controls' positions and sizes, and the font, by multiplier / divisor.
    void ScaleBy(int multiplier, int divisor);
    // Keeps the whole window on the screen it is on (FitInto); its controls stay where they are.
    void KeepOnScreen();
    // The backend's half: the part of the screen that `form` is on (the nearest, else the main
    // one) that windows may take, without the desktop's panels; nothing when there is no screen.
    static std::optional<ScreenRect> AvailableArea(const ScreenRect &form);

    int designPixelsPerInch_ = 96;  // the resource's PixelsPerInch
    TFormListener *listener_ = nullptr;
};
