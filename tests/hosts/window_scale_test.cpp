#include "host/sdl/window_scale.hpp"

#include <gtest/gtest.h>

namespace {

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

TEST(WindowScale, PictureIsCentredAtTheLargestWholeScale) {
    struct Case {
        int width, height, scale, x, y;
    };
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
