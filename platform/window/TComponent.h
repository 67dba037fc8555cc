#pragma once

#include "AnsiString.h"
#include "TObject.h"

#include <vector>

// An object with a name that may own other components: an owner destroys what it owns.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent *Owner);
    ~TComponent() override;
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    const std::vector<TComponent *> &Components() const { return components_; }
    TComponent *Owner() const { return owner_; }

    AnsiString Name;

protected:
    // Destroys the owned components, the last made first.
    void DestroyComponents();

private:
    TComponent *owner_;
    std::vector<TComponent *> components_;
};
