#pragma once

#include "Exception.h"
#include "TControl.h"

#include <functional>
#include <string>
#include <vector>

// What a form class shows its resource: the resource itself, and by name the fields the controls
// are stored in and the handlers the events are bound to. C++ has no reflection, so each form
// class lists them once, in its own source file.
template <class F>
struct TFormClass {
    struct Field {
        const char *name;
        std::function<bool(F &, TComponent *)> assign;  // false: the component is of another class
    };
    struct Handler {
        const char *name;
        TNotifyEvent (*bind)(F &);
    };

    const char *className;
    const char *resource;
    const char *sourceName;
    std::vector<Field> fields;
    std::vector<Handler> handlers;

    template <class C>
    static Field Published(const char *name, C *F::*member) {
        return {name, [member](F &form, TComponent *component) {
                    auto *typed = dynamic_cast<C *>(component);
                    form.*member = typed;
                    return typed != nullptr;
                }};
    }

    template <auto Method>
    static Handler Published(const char *name) {
        return {name, [](F &form) { return TNotifyEvent::Bind<Method>(&form); }};
    }
};

// Binds one form object through its class's lists.
template <class F>
class TFormClassBinder : public TFormBinder {
public:
    TFormClassBinder(F &form, const TFormClass<F> &formClass) : form_(form), class_(formClass) {}

    const char *ClassName() const override { return class_.className; }

    void AssignField(const std::string &name, TComponent *component) override {
        for (const auto &field : class_.fields)
            if (name == field.name) {
                if (!field.assign(form_, component)) throw Exception("the field " + name + " is of another class");
                return;
            }
        throw Exception("the form has no field " + name);
    }

    TNotifyEvent Handler(const std::string &name) override {
        for (const auto &handler : class_.handlers)
            if (name == handler.name) return handler.bind(form_);
        throw Exception("the form has no handler " + name);
    }

private:
    F &form_;
    const TFormClass<F> &class_;
};
