/*
 * Checks the bitmaps that glyph() returns for character codes, as 16 rows of 8 pixels with the
 * leftmost pixel in the high bit. Shapes are not compared with stored pictures; the tests look at
 * properties instead: which cells are empty, which edges a line touches, and which glyphs differ.
 * Rows are read directly, while column() gathers a vertical slice so that left and right edges can
 * be compared as one number.
 */
#include "console/glyphs.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace zv::console {
namespace {

bool blank(const Glyph& g) {
    for (const std::uint8_t row : g) {
        if (row != 0) {
            return false;
        }
    }
    return true;
}

// The pixels of one column, bit 15 = row 0.
unsigned column(const Glyph& g, int x) {
    // x runs from 0 at the left to 7 at the right. Each row pushes the earlier ones up one bit, so
    // a column lit only in row 4 gives 1 << 11.
    unsigned bits = 0;
    for (const std::uint8_t row : g) {
        bits = (bits << 1) | ((row >> (7 - x)) & 1u);
    }
    return bits;
}

TEST(GlyphTable, BlankCells) {
    for (const int code : {0x00, 0x20, 0xFF}) {
        EXPECT_TRUE(blank(glyph(static_cast<std::uint8_t>(code)))) << code;
    }
}

TEST(GlyphTable, BlockElementsFillTheirPart) {
    const Glyph& full = glyph(0xDB);
    const Glyph& lower = glyph(0xDC);
    const Glyph& upper = glyph(0xDF);
    for (std::size_t y = 0; y < 16; ++y) {
        EXPECT_EQ(full[y], 0xFF) << y;
        EXPECT_EQ(lower[y], y < 8 ? 0x00 : 0xFF) << y;
        EXPECT_EQ(upper[y], y < 8 ? 0xFF : 0x00) << y;
    }
}

TEST(GlyphTable, HorizontalLineReachesBothSides) {
    const Glyph& g = glyph(0xC4);
    // Without this check two empty edge columns would satisfy the equality that follows.
    EXPECT_NE(column(g, 0), 0u);
    EXPECT_EQ(column(g, 0), column(g, 7));
    EXPECT_EQ(g[0], 0);
    EXPECT_EQ(g[15], 0);
}

// Every box-drawing character reaches exactly the edges its arms point to, with the lines where
// the plain horizontal and vertical line of its kind have them, so that neighbouring cells join.
TEST(GlyphTable, BoxDrawingJoinsAcrossCells) {
    struct Case {
        int code;
        bool left, right, up, down;
    };
    // The flags are left, right, up, down. For example 0xBF has arms to the left and down, so it
    // must touch column 0 and row 15 and leave column 7 and row 0 empty.
    const Case single[] = {
        {0xB3, false, false, true, true}, {0xB4, true, false, true, true},
        {0xBF, true, false, false, true}, {0xC0, false, true, true, false},
        {0xC1, true, true, true, false},  {0xC2, true, true, false, true},
        {0xC3, false, true, true, true},  {0xC4, true, true, false, false},
        {0xC5, true, true, true, true},   {0xD9, true, false, true, false},
        {0xDA, false, true, false, true},
    };
    const Case double_lines[] = {
        {0xBA, false, false, true, true}, {0xB9, true, false, true, true},
        {0xBB, true, false, false, true}, {0xC8, false, true, true, false},
        {0xCA, true, true, true, false},  {0xCB, true, true, false, true},
        {0xCC, false, true, true, true},  {0xCD, true, true, false, false},
        {0xCE, true, true, true, true},   {0xBC, true, false, true, false},
        {0xC9, false, true, false, true},
    };
    const auto check = [](const Case& c, const Glyph& horizontal, const Glyph& vertical) {
        const Glyph& g = glyph(static_cast<std::uint8_t>(c.code));
        // One edge pattern serves both sides. The entry for the plain horizontal line itself
        // proves that its column 7 equals its column 0, and the plain vertical line does the same
        // for rows 0 and 15.
        const unsigned side = column(horizontal, 0);
        EXPECT_EQ(column(g, 0), c.left ? side : 0u) << c.code;
        EXPECT_EQ(column(g, 7), c.right ? side : 0u) << c.code;
        const unsigned top = vertical[0];
        EXPECT_EQ(g[0], c.up ? top : 0u) << c.code;
        EXPECT_EQ(g[15], c.down ? top : 0u) << c.code;
    };
    for (const Case& c : single) {
        check(c, glyph(0xC4), glyph(0xB3));
    }
    for (const Case& c : double_lines) {
        check(c, glyph(0xCD), glyph(0xBA));
    }
    // If single and double lines shared an edge pattern, the checks above could not tell the two
    // kinds apart.
    EXPECT_NE(column(glyph(0xCD), 0), column(glyph(0xC4), 0));
    EXPECT_NE(glyph(0xBA)[0], glyph(0xB3)[0]);
}

TEST(GlyphTable, SpanishLettersAreDrawnAndDistinct) {
    const Glyph& a = glyph('A');
    const Glyph& inverted_question = glyph(0xA8);
    const Glyph& i_acute = glyph(0xD6);
    for (const Glyph* g : {&a, &inverted_question, &i_acute}) {
        EXPECT_FALSE(blank(*g));
    }
    EXPECT_NE(a, inverted_question);
    EXPECT_NE(a, i_acute);
    EXPECT_NE(inverted_question, i_acute);
    EXPECT_NE(i_acute, glyph('I'));
    EXPECT_NE(inverted_question, glyph('?'));
}

TEST(GlyphTable, PrintableAsciiIsDrawnAndDistinct) {
    // insert() reports false for a bitmap already present, so a code that repeats an earlier glyph
    // fails. The range starts at 0x21 because the blank at 0x20 has no pixels.
    std::set<Glyph> seen;
    for (int code = 0x21; code <= 0x7E; ++code) {
        const Glyph& g = glyph(static_cast<std::uint8_t>(code));
        EXPECT_FALSE(blank(g)) << code;
        EXPECT_TRUE(seen.insert(g).second) << code;
    }
}

} // namespace
} // namespace zv::console
