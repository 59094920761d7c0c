/*
 * Tests how a 640 x 480 frame of palette indices is enlarged: the sample positions and colour
 * mixes on their own, the placing on a full screen, and then whole pictures. The picture tests
 * send one fixed noise frame through SharpScaler row by row and compare the result with the
 * unscaled frame through check_sharp_picture. The last test turns this round and feeds that check
 * wrong pictures, so that a pass elsewhere means something.
 */
#include "host/sdl/sharp_scaling.hpp"

#include "host/palette.hpp"
#include "host/sdl/window_scale.hpp"
#include "tests/support/sharp_picture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using zv::host::blend_colours;
using zv::host::Frame;
using zv::host::full_screen_viewport;
using zv::host::palette;
using zv::host::sharp_samples;
using zv::host::SharpScaler;
using zv::testing::check_sharp_picture;
using zv::testing::RgbImage;

// Colours packed as 0x00RRGGBB.
std::array<std::uint32_t, 16> packed_palette() {
    // The loop runs to the palette's own size, so the palette must not have more than these 16
    // entries; with fewer, the rest stay black.
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colours[i] = std::uint32_t{palette[i].red} << 16 | std::uint32_t{palette[i].green} << 8 |
                     palette[i].blue;
    }
    return colours;
}

// Pixels are three bytes each, red first, in rows without padding. The top byte of the colour is
// dropped, and x and y must lie inside the image.
void put(RgbImage& image, int x, int y, std::uint32_t c) {
    auto* p = &image.rgb[3 * static_cast<std::size_t>(y * image.width + x)];
    p[0] = static_cast<std::uint8_t>(c >> 16);
    p[1] = static_cast<std::uint8_t>(c >> 8);
    p[2] = static_cast<std::uint8_t>(c);
}

// The resize fills the new bytes with zero, so the image starts black.
RgbImage blank(int width, int height) {
    RgbImage image{width, height, {}};
    image.rgb.resize(3 * static_cast<std::size_t>(width * height));
    return image;
}

// Every pixel a colour of its own choosing: almost every edge lies between two colours.
const Frame& noise() {
    // Built once and then shared, so the source image and the scaled one come from the same
    // pixels. The seed is fixed and the standard defines the generator's output, so a failure
    // repeats on every run.
    static const Frame frame = [] {
        Frame f;
        std::mt19937 random(7);
        for (auto& p : f.pixels) {
            p = static_cast<std::uint8_t>(random() % 16);
        }
        return f;
    }();
    return frame;
}

// The frame at its own size, as the reference the enlarged pictures are checked against.
RgbImage as_image(const Frame& frame) {
    RgbImage image = blank(Frame::width, Frame::height);
    const auto colours = packed_palette();
    for (int y = 0; y < Frame::height; ++y) {
        for (int x = 0; x < Frame::width; ++x) {
            put(image, x, y, colours[frame.pixel(x, y)]);
        }
    }
    return image;
}

// Each row is copied out before the next is asked for, so nothing here relies on an earlier row
// pointer staying valid.
RgbImage scaled(const Frame& frame, int whole_scale, int width, int height) {
    SharpScaler scaler;
    scaler.set_size(whole_scale, width, height);
    RgbImage image = blank(width, height);
    const auto colours = packed_palette();
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = scaler.row(frame, colours, y);
        for (int x = 0; x < width; ++x) {
            put(image, x, y, row[x]);
        }
    }
    return image;
}

// At scale 3, output pixels 6, 7 and 8 must all take source pixel 2 with weight 0, which leaves
// the second sample no share.
TEST(SharpScaling, WholeScalesAreNearestNeighbour) {
    for (const int k : {1, 2, 3, 5}) {
        const auto samples = sharp_samples(640, k, 640 * k);
        for (int i = 0; i < 640 * k; ++i) {
            const auto& s = samples[static_cast<std::size_t>(i)];
            ASSERT_EQ(s.first, i / k) << "scale " << k << ", pixel " << i;
            ASSERT_EQ(s.weight, 0) << "scale " << k << ", pixel " << i;
        }
    }
}

TEST(SharpScaling, ColoursMixChannelByChannel) {
    struct Case {
        std::uint32_t a, b;
        int weight;
        std::uint32_t mix;
    };
    // Weights run from 0, all a, to 256, all b, and results are rounded to nearest: FF towards 00
    // at 64 is 191.25, giving BF, and 00 towards FF is 63.75, giving 40. The rows with a filled
    // top byte show that it is mixed like the others.
    const Case cases[] = {
        {0x00AA5500, 0x0055FFFF, 0, 0x00AA5500},   {0x00AA5500, 0x0055FFFF, 256, 0x0055FFFF},
        {0x00000000, 0xFFFFFFFF, 128, 0x80808080}, {0xFF00FF00, 0x00FF00FF, 64, 0xBF40BF40},
        {0x00FFFFFF, 0x00000000, 1, 0x00FEFEFE},   {0x00AAAAAA, 0x00AAAAAA, 77, 0x00AAAAAA},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(blend_colours(c.a, c.b, c.weight), c.mix)
            << std::hex << c.a << " and " << c.b << " at " << std::dec << c.weight;
    }
}

TEST(SharpScaling, FullScreenFillsTheHeightWhereAWholeScaleLeavesWideBorders) {
    struct Case {
        int width, height;
        int scale, x, y, w, h;
    };
    // Borders are halved: 1920 - 1440 leaves 480, so x is 240. With a fractional size, scale is
    // its whole part, 2 for 1440 / 640 = 2.25. The last screen is smaller than the frame, yet the
    // scale stays 1 and the origin turns negative, (600 - 640) / 2 = -20, which cuts both sides
    // equally.
    const Case cases[] = {
        {1920, 1080, 2, 240, 0, 1440, 1080}, // scale 2 would be 1280 x 960
        {1280, 1024, 2, 0, 32, 1280, 960},   // scale 2 fills the width
        {2560, 1440, 3, 320, 0, 1920, 1440}, // scale 3 fills the height
        {2000, 1500, 3, 40, 30, 1920, 1440}, // scale 3 is 96 % of 2000 x 1500
        {2010, 1510, 3, 0, 1, 2010, 1507},   // ... but 95.5 % of 2010 x 1507
        {1366, 768, 1, 171, 0, 1024, 768},   {3840, 2160, 4, 480, 0, 2880, 2160},
        {1680, 1050, 2, 140, 0, 1400, 1050}, {1080, 1920, 1, 0, 555, 1080, 810}, // portrait
        {640, 480, 1, 0, 0, 640, 480},       {600, 400, 1, -20, -40, 640, 480},
    };
    for (const Case& c : cases) {
        const auto v = full_screen_viewport(c.width, c.height);
        EXPECT_EQ(v.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(v.x, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(v.y, c.y) << c.width << "x" << c.height;
        EXPECT_EQ(v.width, c.w) << c.width << "x" << c.height;
        EXPECT_EQ(v.height, c.h) << c.width << "x" << c.height;
    }
}

TEST(SharpScaling, EachSourcePixelIsABlockWithItsEdgesMixed) {
    const RgbImage source = as_image(noise());
    struct Case {
        int scale, width, height;
    };
    for (const Case c : {Case{2, 1440, 1080}, Case{1, 1024, 768}, Case{1, 1080, 810},
                         Case{4, 2880, 2160}, Case{1, 1279, 959}, Case{3, 1920, 1440}}) {
        const RgbImage picture = scaled(noise(), c.scale, c.width, c.height);
        const auto check = check_sharp_picture(picture, 0, 0, c.width, c.height, source);
        EXPECT_EQ(check.wrong, 0) << c.width << "x" << c.height << ": " << check.first;
        // Only 1920 x 1440 is a whole multiple here. There block edges fall between output pixels,
        // so one mixed pixel is an error; at the other sizes, having none would be.
        const bool whole = c.width == 640 * c.scale;
        EXPECT_EQ(check.mixed > 0, !whole) << c.width << "x" << c.height;
    }
}

// What the check refuses: nearest neighbour at a fraction (uneven columns), plain linear
// filtering (blur), and a picture one pixel off.
TEST(SharpScaling, TheCheckRefusesUnevenColumnsBlurAndAShift) {
    const RgbImage source = as_image(noise());
    const auto colours = packed_palette();
    const int width = 1440;
    const int height = 1080;
    RgbImage nearest = blank(width, height);
    RgbImage blurred = blank(width, height);
    RgbImage shifted = scaled(noise(), 2, width, height);
    // With a whole scale of 1 the mixing spreads over the full source pixel instead of a narrow
    // edge, which makes it ordinary linear filtering.
    const auto linear = sharp_samples(640, 1, width);
    const auto linear_rows = sharp_samples(480, 1, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // At 2.25 output pixels to a source pixel the division gives columns 3, 2, 2 and 2
            // wide, then 3 again.
            put(nearest, x, y, colours[noise().pixel(x * 640 / width, y * 480 / height)]);
            const auto& sx = linear[static_cast<std::size_t>(x)];
            const auto& sy = linear_rows[static_cast<std::size_t>(y)];
            const std::uint32_t top =
                blend_colours(colours[noise().pixel(sx.first, sy.first)],
                              colours[noise().pixel(sx.second, sy.first)], sx.weight);
            const std::uint32_t bottom =
                blend_colours(colours[noise().pixel(sx.first, sy.second)],
                              colours[noise().pixel(sx.second, sy.second)], sx.weight);
            put(blurred, x, y, blend_colours(top, bottom, sy.weight));
        }
    }
    EXPECT_GT(check_sharp_picture(nearest, 0, 0, width, height, source).wrong, 0);
    EXPECT_GT(check_sharp_picture(blurred, 0, 0, width, height, source).wrong, 0);
    // Checked one column to the right of where it is.
    RgbImage wider = blank(width + 1, height);
    // Column 0 of the wider image stays black and the picture starts at column 1.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::copy_n(shifted.at(x, y), 3,
                        &wider.rgb[3 * static_cast<std::size_t>(y * (width + 1) + x + 1)]);
        }
    }
    // Passing at its true place first shows that the copy is good, so the refusal below comes from
    // the shift alone.
    EXPECT_EQ(check_sharp_picture(wider, 1, 0, width, height, source).wrong, 0);
    EXPECT_GT(check_sharp_picture(wider, 0, 0, width, height, source).wrong, 0);
}

} // namespace
