#pragma once

#include <fcntl.h>

// How a file is opened beyond its access mode: bytes as they are (the C runtime's text mode would
// turn LF into CR LF), and not handed down to programs this one starts. Opening a file never waits
// on Windows.
constexpr int FileOpenFlags = O_BINARY | O_NOINHERIT;
