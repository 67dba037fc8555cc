#pragma once

// For what belongs to the main thread, the window's thread, alone: called on any other thread,
// it says so on stderr, naming `operation`, and ends the process at once. Going on would race
// with the window's own use of the same data, and could corrupt memory; the log, written a whole
// batch at a time, stays whole.
void RequireMainThread(const char *operation);
