#pragma once

// The system calls the program uses, under their usual names.
#include "CriticalSection.h"
#include "Sleep.h"
#include "wsprintf.h"
