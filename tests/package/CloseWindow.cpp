// CloseWindow WINDOW: closes a window on $DISPLAY as a window manager's close button does, for a
// script that drives a program on an X server without a window manager (where Alt+F4 does nothing
// and `xdotool windowclose` destroys the window but leaves the program running).
#include "support/SendDeleteWindow.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

int main(int argc, char **argv) {
    const char *display = std::getenv("DISPLAY");
    if (argc != 2 || !display) {
        std::cerr << "usage: DISPLAY=:N CloseWindow WINDOW\n";
        return 2;
    }
    try {
        SendDeleteWindow(display, std::stoul(argv[1]));
    } catch (const std::exception &e) {
        std::cerr << "CloseWindow: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
