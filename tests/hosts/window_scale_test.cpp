/*
 * Checks the arithmetic that places a 640 x 480 picture on a screen at whole-number scales. One
 * function picks a scale from the desktop size, one also fits the window with its frame into the
 * usable area, and one centres the picture in a window of a given size. Scale 1 is the floor in
 * all three, even where the picture does not fit.
 */
#include "host/sdl/window_scale.hpp"

#include <gtest/gtest.h>

namespace {

using zv::host::first_window_placement;
using zv::host::initial_window_scale;
using zv::host::picture_viewport;

TEST(WindowScale, LargestWholeMultipleWithinNinetyPercentOfTheDesktop) {
    struct Case {
        int width, height, scale;
    };
    const Case cases[] = {
        {640, 480, 1}, // smaller than the picture after 90 %: still 1
        {800, 600, 1},   {1280, 1024, 1}, {1600, 1200, 2}, {1920, 1080, 2},
        {1422, 1067, 1}, // 90 % is 1279.8 x 960.3: 1280 does not fit
        {1423, 1067, 2}, // 90 % is 1280.7 x 960.3
        {2560, 1440, 2}, {3840, 2160, 4}, {7680, 4320, 8}, {5000, 1000, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(initial_window_scale(c.width, c.height), c.scale) << c.width << "x" << c.height;
    }
}

TEST(WindowScale, FirstWindowAndItsFrameFitTheUsableArea) {
    struct Case {
        const char* what;
        zv::host::ScreenArea desktop, usable;
        zv::host::WindowBorders borders;
        int scale, x, y;
    };
    // The expected x and y are the corner of the picture area, inside the frame. In the second
    // case the frame is 1440 + 31 = 1471 high, (1552 - 1471) / 2 rounds down to 40, and the 30 px
    // title bar makes 70. In the last case the frame is higher than the area, so it starts at the
    // top edge and y is just the 24 px border.
    const Case cases[] = {
        {"no task bar, no frame", {0, 0, 1600, 1200}, {0, 0, 1600, 1200}, {}, 2, 160, 120},
        {"48 px task bar below, 30 px title bar",
         {0, 0, 2560, 1600},
         {0, 0, 2560, 1552},
         {30, 1, 1, 1},
         3,
         320,
         70},
        {"the frame leaves no room for scale 3",
         {0, 0, 2560, 1600},
         {0, 0, 2560, 1460},
         {30, 4, 4, 4},
         2,
         640,
         263},
        {"task bar at the left and above",
         {0, 0, 1920, 1200},
         {64, 40, 1856, 1160},
         {},
         2,
         352,
         140},
        {"a second display to the right",
         {0, 0, 1600, 1200},
         {1920, 0, 1600, 1152},
         {},
         2,
         2080,
         96},
        {"too small even for scale 1",
         {0, 0, 800, 600},
         {0, 0, 800, 450},
         {24, 2, 2, 2},
         1,
         80,
         24},
    };
    for (const Case& c : cases) {
        const auto p = first_window_placement(c.desktop, c.usable, c.borders);
        EXPECT_EQ(p.scale, c.scale) << c.what;
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
    }
}

TEST(WindowScale, PictureIsCentredAtTheLargestWholeScale) {
    struct Case {
        int width, height, scale, x, y;
    };
    // The whole window counts here, without the 90 % limit. One pixel too few drops 1279 x 960 to
    // scale 1, and the odd remainder rounds down: (1279 - 640) / 2 gives 319.
    const Case cases[] = {
        {640, 480, 1, 0, 0},      {1280, 960, 2, 0, 0},     {1279, 960, 1, 319, 240},
        {1920, 1080, 2, 320, 60}, {1921, 1081, 2, 320, 60}, {3000, 961, 2, 860, 0},
        {600, 400, 1, -20, -40}, // smaller than the picture: it is cut, still centred
    };
    for (const Case& c : cases) {
        const auto v = picture_viewport(c.width, c.height);
        EXPECT_EQ(v.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(v.x, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(v.y, c.y) << c.width << "x" << c.height;
        EXPECT_EQ(v.width, 640 * c.scale);
        EXPECT_EQ(v.height, 480 * c.scale);
    }
}

} // namespace
