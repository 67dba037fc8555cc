#pragma once

#include <string>

// What a window manager's close button sends: a WM_DELETE_WINDOW message to `window` on the X
// display `display` (":N"). Throws when the display cannot be opened.
void SendDeleteWindow(const std::string &display, unsigned long window);
