#pragma once

#include "TClosure.h"

// The root of the platform's object classes: what an event handler gets as its Sender.
class TObject {
public:
    virtual ~TObject() = default;
};

// An event handler: a bound method that takes the object the event came from.
using TNotifyEvent = TClosure<void(TObject *)>;
