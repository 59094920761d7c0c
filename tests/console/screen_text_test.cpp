/*
 * Checks text output on a screen of 80 columns and 30 rows, in cells of 8 x 16 pixels, and the
 * number format used in printed lines. The screen tests start from a fresh Screen, drive it
 * through print, new_line and drawing calls, then read back the cursor, the characters in the
 * frame's cells or its pixels. Text and drawings share one frame, so scrolling and clearing are
 * checked for their effect on both. The format tests need no screen.
 */
#include "console/screen.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zv::console {
namespace {

std::string row_text(const Screen& screen, int row) {
    std::string text;
    for (int column = 1; column <= Screen::columns; ++column) {
        text += static_cast<char>(screen.frame().cell(row, column));
    }
    // For a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the result is
    // empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct Cursor {
    int row, column;
};

TEST(ScreenText, PrintingMovesTheCursorByTheWrapRules) {
    struct Case {
        const char* name;
        int start_column; // printed from row 1 after this many blanks + 1
        std::size_t length;
        bool end_line;
        Cursor expected;
    };
    // Filling column 80 wraps at once, so 80 characters and a line end reach row 3. From column 79
    // only two cells are left, so 3 characters move to row 2 and end at column 4. From column 50,
    // 88 characters are more than a whole row holds and stay: 31 go in row 1 and 57 in row 2,
    // ending at column 58.
    const Case cases[] = {
        {"short item", 1, 10, false, {1, 11}},
        {"ends the line", 1, 10, true, {2, 1}},
        {"79 characters", 1, 79, false, {1, 80}},
        {"exactly 80 then an empty row", 1, 80, true, {3, 1}},
        {"80 without line end", 1, 80, false, {2, 1}},
        {"97 characters take two rows", 1, 97, false, {2, 18}},
        {"an item that does not fit starts on the next row", 79, 3, false, {2, 4}},
        {"an item that just fits", 78, 3, false, {2, 1}},
        {"a long item does not move first", 50, 88, false, {2, 58}},
    };
    for (const Case& c : cases) {
        Screen screen;
        if (c.start_column > 1) {
            screen.print(std::string(static_cast<std::size_t>(c.start_column - 1), '.'));
        }
        screen.print(std::string(c.length, 'x'));
        if (c.end_line) {
            screen.new_line();
        }
        EXPECT_EQ(screen.row(), c.expected.row) << c.name;
        EXPECT_EQ(screen.column(), c.expected.column) << c.name;
    }
}

TEST(ScreenText, ItemThatDoesNotFitLeavesTheRestOfTheRowBlank) {
    Screen screen;
    screen.print(std::string(78, '.'));
    screen.print("abc");
    EXPECT_EQ(row_text(screen, 1), std::string(78, '.'));
    EXPECT_EQ(row_text(screen, 2), "abc");
}

TEST(ScreenText, CharacterReplacesItsWholeCell) {
    Screen screen;
    screen.filled_box(0, 0, 639, 479, 4);
    screen.print(" ");
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            // A printed blank is opaque: it sets all 128 pixels of its cell to 0 and stops at the
            // cell's edge.
            ASSERT_EQ(screen.frame().pixel(x, y), 0);
        }
    }
    EXPECT_EQ(screen.frame().pixel(8, 0), 4);
}

TEST(ScreenText, NewRowAfterRow29ScrollsRowsOneTo29AndKeepsRow30) {
    Screen screen;
    screen.line(600, 20, 639, 20, 2); // in text row 2, right of the text
    screen.line(0, 470, 639, 470, 2); // in text row 30
    for (int row = 1; row <= 29; ++row) {
        screen.print("row " + std::to_string(row));
        // No line end follows row 29 here, so that the scroll comes from the single new_line below
        // and the cursor can be checked before and after it.
        if (row < 29) {
            screen.new_line();
        }
    }
    EXPECT_EQ(screen.row(), 29);
    screen.new_line();
    EXPECT_EQ(screen.row(), 29);
    EXPECT_EQ(screen.column(), 1);
    EXPECT_EQ(row_text(screen, 1), "row 2");
    EXPECT_EQ(row_text(screen, 28), "row 29");
    EXPECT_EQ(row_text(screen, 29), "");
    EXPECT_EQ(screen.frame().pixel(600, 4), 2); // the line moved up 16 pixels
    EXPECT_EQ(screen.frame().pixel(600, 20), 0);
    EXPECT_EQ(screen.frame().pixel(0, 470), 2); // row 30 is never touched
    // Pixel rows 448 to 463 are text row 29, since (29 - 1) * 16 = 448; the scroll must leave them
    // empty.
    for (int y = 448; y < 464; ++y) {
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(screen.frame().pixel(x, y), 0);
        }
    }
}

TEST(ScreenText, ClearBlanksEverythingAndHomesTheCursor) {
    Screen screen;
    screen.print("hello");
    screen.circle(100, 100, 10, 3);
    screen.box(0, 0, 639, 479, 2);
    screen.line(0, 479, 639, 0, 4);
    screen.filled_box(300, 200, 340, 220, 5);
    screen.invert_at_cursor();
    // From row 1, 28 line ends reach row 29 and the other 11 scroll, so clear meets shifted
    // drawings as well as those in row 30, which scrolling leaves in place.
    for (int row = 1; row < 40; ++row) { // scrolls drawings up
        screen.print("line");
        screen.new_line();
        screen.circle(320 + row, 440, 30, 6);
    }
    screen.clear();
    EXPECT_EQ(screen.row(), 1);
    EXPECT_EQ(screen.column(), 1);
    EXPECT_EQ(row_text(screen, 1), "");
    for (auto p : screen.frame().pixels) {
        ASSERT_EQ(p, 0);
    }
}

TEST(NumberFormat, SignDigitsAndTrailingBlank) {
    struct Case {
        float value;
        const char* text;
    };
    // A minus or a blank comes before the digits and one blank after them. No zero is written
    // before the point, minus zero prints like zero, and 12345678, which needs more than seven
    // digits, is rounded and gets an exponent.
    const Case cases[] = {
        {150.0f, " 150 "},
        {-20.0f, "-20 "},
        {0.0f, " 0 "},
        {-0.0f, " 0 "},
        {0.5f, " .5 "},
        {-0.25f, "-.25 "},
        {1.5f, " 1.5 "},
        {9999999.0f, " 9999999 "},
        {86590.0f, " 86590 "},
        {12345678.0f, " 1.234568E+07 "},
        {1.0f / 3.0f, " .3333333 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_number(c.value), c.text) << c.value;
    }
}

TEST(NumberFormat, ScoreLineIs27CharactersFor150) {
    const std::string line = "  HAS LOGRADO :" + format_number(150) + " PUNTOS";
    EXPECT_EQ(line, "  HAS LOGRADO : 150  PUNTOS");
    // 15 characters before the number, 5 for the number with its own two blanks, and 7 after it.
    EXPECT_EQ(line.size(), 27u);
    EXPECT_EQ("  HAS LOGRADO :" + format_number(-20) + " PUNTOS", "  HAS LOGRADO :-20  PUNTOS");
}

} // namespace
} // namespace zv::console
