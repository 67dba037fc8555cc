#pragma once

class TControl;
class TForm;

// Keys typed in-process, as the user types them, through the toolkit's own handling of keys: for
// tests on the window's thread, with the form shown.
//
// Gives `from` the focus, in its window made active, and presses Tab there; returns the control
// of `form` that has the focus afterwards, null for none.
TControl *PressTab(TForm &form, TControl &from);
