#include "Xvfb.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdexcept>
#include <string>

#include <unistd.h>

Xvfb::Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp"},
        "", std::vector<std::string>{}, fds[1]);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    display_ = ":" + number;
}

std::string Xvfb::FindWindow(const std::string &name, int seconds) const {
    const std::string found = Capture(DisplayVariable() + " timeout " + std::to_string(seconds) +
                                      " xdotool search --sync --onlyvisible --name '^" + name + "$' 2>/dev/null");
    return found.substr(0, found.find('\n'));
}

void Xvfb::Click(const std::string &window, int x, int y) const {
    Capture(DisplayVariable() + " xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
            std::to_string(y) + " click 1");
}

void Xvfb::SendClose(const std::string &window) const {
    ::Display *display = XOpenDisplay(display_.c_str());
    if (!display) throw std::runtime_error("cannot open " + display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::stoul(window);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(display);
}

std::vector<std::pair<int, int>> Xvfb::IconSizes(const std::string &window) const {
    ::Display *display = XOpenDisplay(display_.c_str());
    if (!display) throw std::runtime_error("cannot open " + display_);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char *data = nullptr;
    std::vector<std::pair<int, int>> sizes;
    // Images one after the other: width, height, then width * height pixels; Xlib hands 32-bit
    // items as longs.
    if (XGetWindowProperty(display, std::stoul(window), XInternAtom(display, "_NET_WM_ICON", False), 0, 1L << 24,
                           False, XA_CARDINAL, &type, &format, &count, &left, &data) == Success &&
        data && format == 32) {
        const auto *items = reinterpret_cast<const long *>(data);
        for (unsigned long at = 0; at + 2 <= count;) {
            const long width = items[at], height = items[at + 1];
            if (width <= 0 || height <= 0) break;
            sizes.emplace_back(static_cast<int>(width), static_cast<int>(height));
            at += 2 + static_cast<unsigned long>(width * height);
        }
    }
    if (data) XFree(data);
    XCloseDisplay(display);
    return sizes;
}
