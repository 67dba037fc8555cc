#pragma once

#include "AnsiString.h"

// A worker of either kind writes the lines numbered 0 to LastNumber, one pass each, pausing
// LinePauseMs between them.
constexpr int LastNumber = 1000;
constexpr unsigned long LinePauseMs = 1;

// The line a worker writes: "[#<id>] The Thread has number <number>".
AnsiString NumberedLine(int id, int number);
