#pragma once

#include "AnsiString.h"

// The line a worker writes: "[#<id>] The Thread has number <number>".
AnsiString NumberedLine(int id, int number);
