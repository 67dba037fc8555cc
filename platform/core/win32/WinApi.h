#pragma once

// The system calls the program uses: on Windows, the system's own.
#include "CriticalSection.h"
#include "Sleep.h"
#include "wsprintf.h"
