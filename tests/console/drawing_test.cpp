/*
 * Draws lines, boxes and circles on a fresh Screen and reads the result back from its frame.
 * Extents, counts and symmetry are checked through the set of lit pixels, colours through single
 * pixels. Both rely on a new Screen starting with every pixel at 0, so no test clears one first.
 */
#include "console/screen.hpp"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace zv::console {
namespace {

using Points = std::set<std::pair<int, int>>;

// Collects the non-zero pixels as (x, y) pairs. A shape drawn in a colour whose low four bits are
// 0 would not show up here.
Points lit(const Screen& screen) {
    Points points;
    for (int y = 0; y < Screen::height; ++y) {
        for (int x = 0; x < Screen::width; ++x) {
            if (screen.frame().pixel(x, y) != 0) {
                points.insert({x, y});
            }
        }
    }
    return points;
}

TEST(Drawing, ColourKeepsItsLowFourBits) {
    struct Case {
        int value, colour;
    };
    // The values wrap modulo 16: 34 = 2 * 16 + 2 gives 2, and -1 has all bits set, so it gives 15.
    for (const Case c :
         {Case{17, 1}, Case{2, 2}, Case{15, 15}, Case{16, 0}, Case{-1, 15}, Case{34, 2}}) {
        Screen screen;
        screen.line(10, 10, 10, 10, c.value);
        EXPECT_EQ(screen.frame().pixel(10, 10), c.colour) << c.value;
    }
}

TEST(Drawing, LineIncludesBothEndsAndIsClipped) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        std::size_t pixels;
    };
    // Both ends count, so 3 to 637 is 635 pixels. Clipped lines keep their visible part: x 630 to
    // 639 is 10 pixels, y 0 to 5 is 6.
    const Case cases[] = {
        {"horizontal", 3, 3, 637, 3, 635},
        {"single point", 5, 5, 5, 5, 1},
        {"vertical", 0, 0, 0, 400, 401},
        {"diagonal", 0, 0, 9, 9, 10},
        {"runs off the right edge", 630, 0, 700, 0, 10},
        {"starts off the top", 10, -5, 10, 5, 6},
        {"wholly outside", 640, 0, 640, 40, 0},
    };
    for (const Case& c : cases) {
        Screen screen;
        screen.line(c.x1, c.y1, c.x2, c.y2, 2);
        EXPECT_EQ(lit(screen).size(), c.pixels) << c.name;
    }
}

TEST(Drawing, BoxEdgeAtX640IsNotDrawnButTopAndBottomReach639) {
    Screen screen;
    screen.box(0, 0, 640, 40, 2);
    for (int x = 0; x < 640; ++x) {
        EXPECT_EQ(screen.frame().pixel(x, 0), 2);
        EXPECT_EQ(screen.frame().pixel(x, 40), 2);
    }
    // Rows 0 and 40 are left out because the horizontal edges do light x = 639 there.
    for (int y = 1; y < 40; ++y) {
        EXPECT_EQ(screen.frame().pixel(0, y), 2);
        EXPECT_EQ(screen.frame().pixel(639, y), 0);
    }
}

TEST(Drawing, FilledBoxSetsEdgesAndInside) {
    Screen screen;
    // The corners come in reverse order, and the area still includes both: 350 to 390 is 41
    // columns, 160 to 180 is 21 rows.
    screen.filled_box(390, 180, 350, 160, 17);
    const Points points = lit(screen);
    EXPECT_EQ(points.size(), 41u * 21u);
    EXPECT_TRUE(points.count({350, 160}));
    EXPECT_TRUE(points.count({390, 180}));
    EXPECT_EQ(screen.frame().pixel(370, 170), 1);
}

TEST(Drawing, CircleOutlineIsSymmetricAtItsRadius) {
    Screen screen;
    screen.circle(500, 350, 30, 6);
    const Points points = lit(screen);
    for (const auto& p :
         {std::pair{530, 350}, std::pair{470, 350}, std::pair{500, 320}, std::pair{500, 380}}) {
        EXPECT_TRUE(points.count(p)) << p.first << "," << p.second;
    }
    for (const auto& [x, y] : points) {
        const int dx = x - 500;
        const int dy = y - 350;
        // Mirroring left to right and swapping dx with dy together generate all eight symmetries
        // of the circle.
        EXPECT_TRUE(points.count({500 - dx, 350 + dy}));
        EXPECT_TRUE(points.count({500 + dy, 350 + dx}));
        const int d2 = dx * dx + dy * dy;
        // A lit pixel may lie at most one pixel off the radius of 30.
        EXPECT_GE(d2, 29 * 29);
        EXPECT_LE(d2, 31 * 31);
    }
    EXPECT_FALSE(points.count({500, 350}));
}

TEST(Drawing, CircleIsClippedAtTheEdge) {
    Screen screen;
    screen.circle(0, 0, 10, 15);
    for (const auto& [x, y] : lit(screen)) {
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
    }
    EXPECT_EQ(screen.frame().pixel(10, 0), 15);
}

} // namespace
} // namespace zv::console
