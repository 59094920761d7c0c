// The 640 × 480 screen of 16 colours with its 80 × 30 text grid: printing with the wrap and
// scroll rules of the text cursor, and the drawing commands.
#pragma once

#include "console/dirty_rows.hpp"
#include "host/frame.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace zv::console {

class Screen {
public:
    static constexpr int width = host::Frame::width;
    static constexpr int height = host::Frame::height;
    static constexpr int columns = host::Frame::columns;
    static constexpr int rows = host::Frame::rows;
    // The last row the cursor reaches; a new row after it scrolls the rows above it up.
    static constexpr int last_text_row = rows - 1;
    static constexpr int cell_width = 8;
    static constexpr int cell_height = 16;

    Screen();

    const host::Frame& frame() const { return frame_; }
    int row() const { return frame_.cursor_row; }
    int column() const { return frame_.cursor_column; }
    // How many times the rows have moved up since the screen was made.
    std::uint64_t scrolls() const { return scrolls_; }

    // Every pixel colour 0, the text grid blank, the cursor at row 1, column 1.
    void clear();

    // Prints one item. An item of at most 80 characters that does not fit in the rest of the
    // row starts on the next row; after column 80 the cursor goes to column 1 of the next row.
    void print(std::string_view cp850);
    void print_number(float value);
    // Moves the cursor to column 1 of the next row, scrolling when it stands on the last row.
    void new_line();

    // One character at the cursor, then the cursor moves on (no fit rule): the line editor's echo.
    void put_char(std::uint8_t code);
    // Moves the cursor back one cell, to column 80 of the row above from column 1. False when it
    // already stands at row 1, column 1.
    bool step_back();
    // Blanks the cell under the cursor (picture and text grid).
    void erase_at_cursor();
    // Swaps every pixel of the cell under the cursor with its inverse colour: the block cursor.
    void invert_at_cursor();

    // Drawing. The colour is the value AND 15; whatever lies outside the screen is clipped.
    void line(int x1, int y1, int x2, int y2, int colour);
    void box(int x1, int y1, int x2, int y2, int colour);
    void filled_box(int x1, int y1, int x2, int y2, int colour);
    void circle(int x, int y, int radius, int colour);

private:
    void draw_cell(int row, int column, std::uint8_t code);
    void advance();
    void scroll();
    void plot(int x, int y, std::uint8_t colour);
    // Sets the pixels of the rectangle between the two corners that lie on the screen; false
    // when none does.
    bool fill_clipped(int x1, int y1, int x2, int y2, std::uint8_t colour);
    void changed() { ++frame_.generation; }

    host::Frame frame_;
    DirtyRows dirty_;
    std::uint64_t scrolls_ = 0;
};

// The text a number prints as: its sign position (a blank, or "-" below zero), up to 7
// significant digits (no decimal point for a whole value) and a trailing blank.
std::string format_number(float value);

} // namespace zv::console
