/*
 * Runs a virtual X server as a child process and drives the windows on it from outside, partly
 * with command-line tools given its DISPLAY, partly over short Xlib connections. The constructor
 * learns the display number from the server through a pipe, and the other methods reach the server
 * by that number. Window ids are passed as decimal strings; where Xlib needs a number, std::stoul
 * throws on an empty one. Server and window manager print to one temporary file, which the
 * destructor shows after a failure and then removes.
 */
#include "Xvfb.h"

#include "ScratchDir.h"
#include "SendDeleteWindow.h"

#include <gtest/gtest.h>  // ahead of Xlib, whose None macro would clash with it

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <csignal>
#include <unistd.h>

namespace {

// The pointer closes the connection when it goes out of scope. XCloseDisplay first sends the
// requests still queued, so callers that only issue a request, such as Destroy, need no flush.
std::unique_ptr<Display, int (*)(Display *)> Connect(const std::string &name) {
    ::Display *display = XOpenDisplay(name.c_str());
    if (!display) throw std::runtime_error("cannot open " + name);
    return {display, XCloseDisplay};
}

}  // namespace

Xvfb::Xvfb(const std::string &screen) {
    std::string output = (std::filesystem::temp_directory_path() / "textout-xvfb-XXXXXX").string();
    // mkstemp writes the final name into `output` and creates the file; only the name is used
    // afterwards.
    const int outputFd = mkstemp(output.data());
    if (outputFd < 0) throw std::runtime_error("cannot make a file for the server's output");
    close(outputFd);
    output_ = output;
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                 "-nolisten", "tcp"},
        "", std::vector<std::string>{}, fds[1], output_);
    // This process must give up its write end before it reads: with it open, a server that died
    // early would leave the read below waiting for ever, not at end of file.
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    display_ = ":" + number;
    probed_ = std::filesystem::file_size(output_);
}

Xvfb::~Xvfb() {
    // The window manager goes first, while the server it is connected to still runs.
    windowManager_.reset();
    // Asked to end, the server removes its socket file; killed, it would leave it behind.
    if (server_->Running()) {
        kill(server_->Pid(), SIGTERM);
        server_->WaitForExit(std::chrono::seconds(10));
    }
    server_.reset();
    if (::testing::Test::HasFailure()) {
        std::istringstream printed(ReadFile(output_).substr(probed_));
        for (std::string line; std::getline(printed, line);) std::fprintf(stderr, "X server: %s\n", line.c_str());
    }
    std::filesystem::remove(output_);
}

std::string Xvfb::FindWindow(const std::string &name, int seconds) const {
    const std::string found = Capture(DisplayVariable() + " timeout " + std::to_string(seconds) +
                                      " xdotool search --sync --onlyvisible --name '^" + name + "$' 2>/dev/null");
    // Ids come one to a line and the first is kept. When the time runs out the output is empty,
    // and so is the id.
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
    // The window must be viewable and the rectangle inside it and on the screen; otherwise the
    // server answers with an error, which by default ends the process.
    if (XImage *image = XGetImage(display.get(), std::stoul(window), x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
        // These are raw rows, padding included, good for comparing two grabs of one rectangle. At
        // 32 bits per pixel, 100 x 10 pixels give 400 * 10 = 4000 bytes.
        pixels.assign(image->data, static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height));
        XDestroyImage(image);
    }
    return pixels;
}

std::string Xvfb::Clipboard() const {
    return Capture(DisplayVariable() + " xclip -out -selection clipboard 2>/dev/null");
}

void Xvfb::SendClose(const std::string &window) const { SendDeleteWindow(display_, std::stoul(window)); }

void Xvfb::Destroy(const std::string &window) const {
    const auto display = Connect(display_);
    XDestroyWindow(display.get(), std::stoul(window));
}

void Xvfb::KillClient(const std::string &window) const {
    const auto display = Connect(display_);
    XKillClient(display.get(), std::stoul(window));
    // Waits until the server has handled the request, so the client is already cut off when the
    // caller goes on.
    XSync(display.get(), False);
}

void Xvfb::Kill() { server_->Kill(); }

namespace {

// A window's property of 32-bit items (which Xlib hands as longs); empty when it has none.
std::vector<long> LongsProperty(::Display *display, Window window, const char *name, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char *data = nullptr;
    std::vector<long> items;
    // The length limit counts 32-bit units. A property of another type still returns Success, but
    // with a count of 0, and so ends up empty here.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1L << 24, False, type, &actualType,
                           &format, &count, &left, &data) == Success &&
        data && format == 32) {
        const auto *longs = reinterpret_cast<const long *>(data);
        items.assign(longs, longs + count);
    }
    // Xlib may allocate the buffer even when there are no items, so it is freed outside the
    // branch.
    if (data) XFree(data);
    return items;
}

}  // namespace

void Xvfb::StartWindowManager(const std::string &stateDir) {
    windowManager_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"openbox"}, "",
        std::vector<std::string>{DisplayVariable(), "XDG_CONFIG_HOME=" + stateDir, "XDG_CACHE_HOME=" + stateDir,
                                 "XDG_DATA_HOME=" + stateDir},
        -1, output_);
    const auto connection = Connect(display_);
    ::Display *display = connection.get();
    // A running manager names its check window on the root window.
    const auto running = [display] {
        return !LongsProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Asked once more, so that a manager that came up just at the deadline still counts.
    if (!running()) throw std::runtime_error("the window manager did not start");
}

std::optional<std::pair<int, int>> Xvfb::FramedSize(const std::string &window) const {
    const auto display = Connect(display_);
    const Window id = std::stoul(window);
    // Left, right, top, bottom.
    const std::vector<long> extents = LongsProperty(display.get(), id, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    XWindowAttributes attributes{};
    if (extents.size() != 4 || !XGetWindowAttributes(display.get(), id, &attributes)) return std::nullopt;
    // A 300 x 200 window with extents 1, 1, 20, 5 gives 302 x 225.
    return std::pair(attributes.width + static_cast<int>(extents[0] + extents[1]),
                     attributes.height + static_cast<int>(extents[2] + extents[3]));
}

std::array<int, 4> Xvfb::Geometry(const std::string &window) const {
    const auto display = Connect(display_);
    const Window id = std::stoul(window);
    XWindowAttributes attributes{};
    int left = 0, top = 0;
    Window child = None;
    // The origin is translated to the root window because the attributes' own x and y are relative
    // to the parent, which may be a manager's frame. On failure all four values are 0.
    if (!XGetWindowAttributes(display.get(), id, &attributes) ||
        !XTranslateCoordinates(display.get(), id, DefaultRootWindow(display.get()), 0, 0, &left, &top, &child))
        return {};
    return {left, top, attributes.width, attributes.height};
}

std::vector<std::pair<int, int>> Xvfb::IconSizes(const std::string &window) const {
    // Images one after the other: width, height, then width * height pixels.
    const std::vector<long> items = LongsProperty(Connect(display_).get(), std::stoul(window), "_NET_WM_ICON", XA_CARDINAL);
    std::vector<std::pair<int, int>> sizes;
    // The condition keeps both size reads inside the list. A 16 x 16 image takes 2 + 256 = 258
    // items, so the next width is at index 258.
    for (std::size_t at = 0; at + 2 <= items.size();) {
        const long width = items[at], height = items[at + 1];
        // Such a size gives no usable step to the next image, so the list ends here.
        if (width <= 0 || height <= 0) break;
        sizes.emplace_back(static_cast<int>(width), static_cast<int>(height));
        at += 2 + static_cast<std::size_t>(width * height);
    }
    return sizes;
}

std::vector<std::string> Xvfb::OwnedWindows(const std::string &owner) const {
    const auto connection = Connect(display_);
    ::Display *display = connection.get();
    // A window may go between the listing and the look at it: the error that brings, which by
    // default ends the process, only means it has gone.
    const XErrorHandler previous = XSetErrorHandler([](::Display *, XErrorEvent *) { return 0; });
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    std::vector<std::string> owned;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        // XQueryTree lists children from the bottom of the stack up, so the result has the topmost
        // window last.
        for (unsigned i = 0; i < count; ++i) {
            Window ownerOf = None;
            XWindowAttributes attributes{};
            if (XGetTransientForHint(display, children[i], &ownerOf) && ownerOf == std::stoul(owner) &&
                XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                owned.push_back(std::to_string(children[i]));
        }
        if (children) XFree(children);
    }
    // Errors arrive asynchronously: any still on the way must come in before the previous handler
    // is put back.
    XSync(display, False);
    XSetErrorHandler(previous);
    return owned;
}
