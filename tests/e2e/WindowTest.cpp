#include "TextOutFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

// The window as the desktop sees it: its icon, its size and its place on the screen.

TEST_F(TextOut, TheWindowCarriesTheProgramsIconInItsDrawnSizes) {
    Start();
    const std::vector<std::pair<int, int>> sizes = x.IconSizes(window);
    for (const int size : {16, 24, 32, 48, 256})
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), std::pair(size, size)), sizes.end()) << size << " pixels";
    EXPECT_EQ(Close(), std::optional<int>(0));
}

TEST_F(TextOut, UnderAWindowManagerTheWholeWindowHasTheFormsSize) {
    x.StartWindowManager((dir.Path() / "window-manager").string());
    Start();
    // The manager frames the window after it has appeared; the client area is fitted after that.
    const DesignedForm::Bounds designed = form.BoundsOf("Form1");
    const std::optional<std::pair<int, int>> formSize = std::pair(designed.width, designed.height);
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    std::optional<std::pair<int, int>> framed;
    while ((framed = x.FramedSize(window)) != formSize && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(framed, formSize);
    EXPECT_EQ(Close(), std::optional<int>(0));
}

// The form is kept on the screen: where its resource's rectangle, at the toolkit's scale, does not
// fit, it is moved, and cut where it is larger, to the screen's size; where it fits, it stays as
// the resource says. No window manager: the window is where the program puts it.
TEST(TextOutOnAScreen, IsKeptOnIt) {
    struct Case {
        int width, height;  // the screen's, in its pixels
        int scale;          // QT_SCALE_FACTOR
    };
    // For the form as designed: room for it; too low, moved up; at twice the scale moved and cut;
    // too low and taller than the screen, cut.
    const Case cases[] = {{1280, 1024, 1}, {1366, 768, 1}, {1280, 1024, 2}, {800, 600, 1}};
    const DesignedForm::Bounds designed = DesignedForm().BoundsOf("Form1");
    for (const Case &c : cases) {
        const std::string screen = std::to_string(c.width) + "x" + std::to_string(c.height) + "x24";
        SCOPED_TRACE(screen + " at " + std::to_string(c.scale));
        // In the toolkit's pixels, the screen's divided by the scale.
        const int width = std::min(designed.width, c.width / c.scale), height = std::min(designed.height, c.height / c.scale);
        const std::array<int, 4> onTheScreen = {std::clamp(designed.left, 0, c.width / c.scale - width) * c.scale,
                                                std::clamp(designed.top, 0, c.height / c.scale - height) * c.scale,
                                                width * c.scale, height * c.scale};
        Xvfb x(screen);
        ScratchDir dir;
        ChildProcess program({TEXTOUT_PATH}, dir.Path().string(),
                             {x.DisplayVariable(), "QT_SCALE_FACTOR=" + std::to_string(c.scale)});
        const std::string window = x.FindWindow("Form1");
        ASSERT_FALSE(window.empty()) << "no window named Form1 appeared";
        EXPECT_EQ(x.Geometry(window), onTheScreen);
        x.SendClose(window);
        EXPECT_EQ(program.WaitForExit(Patience), std::optional<int>(0));
    }
}
