#pragma once

#include "AnsiString.h"

// The platform's exception class: every error the platform raises is one of these.
class Exception {
public:
    explicit Exception(const AnsiString &message) : Message(message) {}
    virtual ~Exception() = default;

    AnsiString Message;
};
