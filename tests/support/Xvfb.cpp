#include "Xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

std::unique_ptr<Display, int (*)(Display *)> Connect(const std::string &name) {
    ::Display *display = XOpenDisplay(name.c_str());
    if (!display) throw std::runtime_error("cannot open " + name);
    return {display, XCloseDisplay};
}

}  // namespace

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

void Xvfb::Key(const std::string &keys) const { Capture(DisplayVariable() + " xdotool key --clearmodifiers " + keys); }

void Xvfb::Focus(const std::string &window) const {
    if (!window.empty()) {
        Capture(DisplayVariable() + " xdotool windowfocus --sync " + window);
        return;
    }
    const auto display = Connect(display_);
    XSetInputFocus(display.get(), DefaultRootWindow(display.get()), RevertToPointerRoot, CurrentTime);
}

std::string Xvfb::Pixels(const std::string &window, int x, int y, int width, int height) const {
    const auto display = Connect(display_);
    std::string pixels;
    if (XImage *image = XGetImage(display.get(), std::stoul(window), x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
        pixels.assign(image->data, static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height));
        XDestroyImage(image);
    }
    return pixels;
}

std::string Xvfb::Clipboard() const {
    return Capture(DisplayVariable() + " xclip -out -selection clipboard 2>/dev/null");
}

void Xvfb::SendClose(const std::string &window) const {
    const auto display = Connect(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::stoul(window);
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display.get(), event.xclient.window, False, NoEventMask, &event);
}

void Xvfb::Destroy(const std::string &window) const {
    ::Display *display = XOpenDisplay(display_.c_str());
    if (!display) throw std::runtime_error("cannot open " + display_);
    XDestroyWindow(display, std::stoul(window));
    XCloseDisplay(display);
}
