#pragma once

#include <fcntl.h>

// How a file is opened beyond its access mode: without waiting for a FIFO's reader or a device,
// and not handed down to programs this one starts.
constexpr int FileOpenFlags = O_NONBLOCK | O_CLOEXEC;
