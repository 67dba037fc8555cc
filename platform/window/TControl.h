#pragma once

#include "TComponent.h"
#include "TFormResource.h"
#include "TMainThreadOnly.h"

#include <memory>

class TFormBinder;

// A control on a form. Its window lives in the toolkit backend, behind Peer.
class TControl : public TComponent {
public:
    explicit TControl(TComponent *Owner);
    ~TControl() override;

    // Sets one property read from a form resource; raises Exception for a property the class
    // does not have, or a value of the wrong kind (the form reader adds where it stands).
    virtual void SetProperty(const TResourceProperty &property, TFormBinder &binder);
    virtual const char *ClassName() const = 0;

    // A control's bounds are within its form's client area; a form's are its whole window's, frame
    // and caption included, on the screen.
    void SetBounds(int Left, int Top, int Width, int Height);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    // The size of the area inside the frame, where the controls go.
    int ClientWidth() const;
    int ClientHeight() const;

    int TabOrder = -1;  // the position in the form's tab order; -1 until set

    // What a screen reader calls the control. The system names windows and buttons by their
    // caption; the other controls are given one, which the form reader takes from their Name.
    void SetAccessibleName(const AnsiString &name);
    virtual bool NamedByCaption() const { return false; }

    struct Peer;
    Peer &Window() const { return *peer_; }

protected:
    // For a subclass whose backend keeps more of it than a control's peer holds.
    TControl(TComponent *Owner, std::unique_ptr<Peer> peer);

    // For the subclasses' SetProperty: the value as that kind, or Exception naming the line.
    static long IntegerValue(const TResourceProperty &property);
    static const std::string &StringValue(const TResourceProperty &property);
    static const std::string &IdentifierValue(const TResourceProperty &property);
    [[noreturn]] void Unknown(const TResourceProperty &property) const;

    // Made by the constructor, in the backend; the native side is the window's thread's alone.
    TMainThreadOnly<Peer> peer_;
};

// What a form resource may name of the form it describes: its fields and its event handlers.
class TFormBinder {
public:
    virtual ~TFormBinder() = default;
    virtual const char *ClassName() const = 0;
    // Both raise Exception for a name the form does not have, or a field of another class.
    virtual void AssignField(const std::string &name, TComponent *component) = 0;
    virtual TNotifyEvent Handler(const std::string &name) = 0;
};
