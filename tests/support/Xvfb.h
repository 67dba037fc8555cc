#pragma once

#include "ChildProcess.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A virtual X server of the test's own, on a display number it picks itself; stopped at the end.
// What the server and its window manager print is kept aside, and shown only when the test fails.
class Xvfb {
public:
    // `screen`: the screen's WIDTHxHEIGHTxDEPTH.
    explicit Xvfb(const std::string &screen = "1024x768x24");
    ~Xvfb();
    Xvfb(const Xvfb &) = delete;
    Xvfb &operator=(const Xvfb &) = delete;
    const std::string &Display() const { return display_; }  // ":N"
    // "DISPLAY=:N", for a child's environment
    std::string DisplayVariable() const { return "DISPLAY=" + display_; }

    // The id of the first visible window named exactly `name`, waiting for it up to `seconds`: by
    // default a minute, since a program's start, the toolkit's coming up, is its heaviest step and
    // took over 20 s on a machine at a load of some 230.
    std::string FindWindow(const std::string &name, int seconds = 60) const;
    // What a window manager's close button sends: a WM_DELETE_WINDOW message.
    void SendClose(const std::string &window) const;
    // Destroys the window on the server, as another client may.
    void Destroy(const std::string &window) const;
    // Closes the connection of the client that made the window, as `xkill` does.
    void KillClient(const std::string &window) const;
    // Ends the server, as when it dies.
    void Kill();
    // A left click at (x, y) inside the window.
    void Click(const std::string &window, int x, int y) const;
    // Keys pressed as on a keyboard (xdotool's names, e.g. "Tab", "shift+Tab", "Return"); they go
    // to the window that has the focus.
    void Key(const std::string &keys) const;
    // Gives the keyboard focus to the window, or to the desktop (the root window) when `window`
    // is empty.
    void Focus(const std::string &window) const;
    // The pixels of a rectangle of the window, to see whether it changed.
    std::string Pixels(const std::string &window, int x, int y, int width, int height) const;
    // What the clipboard holds as text; "" when nothing does.
    std::string Clipboard() const;
    // Starts a window manager (openbox) on the server, which frames every window from then on,
    // keeping its files in `stateDir`; returns once it runs.
    void StartWindowManager(const std::string &stateDir);
    // The window's whole size as the window manager frames it: its own size and the frame's
    // extents the manager announces; nothing while it has announced none.
    std::optional<std::pair<int, int>> FramedSize(const std::string &window) const;
    // The window's place on the screen and its size: left, top, width, height.
    std::array<int, 4> Geometry(const std::string &window) const;
    // The width and height of each image of the icon the window gives the desktop (_NET_WM_ICON).
    std::vector<std::pair<int, int>> IconSizes(const std::string &window) const;
    // The top-level windows on the screen that `owner` owns (WM_TRANSIENT_FOR), such as its message
    // boxes; with no window manager, which would frame them.
    std::vector<std::string> OwnedWindows(const std::string &owner) const;

private:
    std::string output_;  // the file the server and the window manager print to
    // How much of it the server printed while it looked for a free display number: two lines for
    // each one it found taken, which say nothing of the test.
    std::uintmax_t probed_ = 0;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> windowManager_;
    std::string display_;
};
