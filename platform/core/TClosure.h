#pragma once

#include <utility>

// A bound method: an object together with one of its member functions, callable as one value and
// copied freely. Null until bound.
//
//     TClosure<void(AnsiString &)> sink = TClosure<void(AnsiString &)>::Bind<&TForm1::OutputText>(form);
template <class Signature>
class TClosure;

template <class R, class... Args>
class TClosure<R(Args...)> {
public:
    TClosure() = default;

    template <auto Method, class Object>
    static TClosure Bind(Object *object) {
        return TClosure(object, [](void *self, Args... args) -> R {
            return (static_cast<Object *>(self)->*Method)(std::forward<Args>(args)...);
        });
    }

    explicit operator bool() const { return call_ != nullptr; }
    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    using Thunk = R (*)(void *, Args...);
    TClosure(void *object, Thunk call) : object_(object), call_(call) {}

    void *object_ = nullptr;
    Thunk call_ = nullptr;
};
