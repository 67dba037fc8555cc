#pragma once

// The program's entry, which the C runtime calls for a windowed program.
#include <windows.h>
