#include "Xvfb.h"

#include "SendDeleteWindow.h"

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

void Xvfb::SendClose(const std::string &window) const { SendDeleteWindow(display_, std::stoul(window)); }
