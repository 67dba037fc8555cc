#pragma once

// What TextBoxProbe asks of a window through ProbeHook, as the message's wParam.
enum class ProbeQuestion : unsigned {
    FontHeight,      // the height in pixels of the window's font
    IconWidth,       // the width of its class's icon
    SmallIconWidth,  // the width of its class's small icon
    CommonControls,  // the common controls its process uses: 6, 5 for older ones, 0 for none
    // Faults the window's thread in a message its loop dispatches, once the question is answered:
    // its stack overflows, or it writes where nothing is.
    Overflow,
    AccessViolation,
};
