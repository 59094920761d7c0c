/*
 * Keeps two pictures of the text in step: glyph pixels, and a grid of character codes. Printing
 * goes through put_char(), which fills the cursor's cell in both and then advances, wrapping and
 * scrolling through new_line(). Rows and columns count from 1, pixels from 0. Code that changes
 * pixels also marks them in dirty_, because clear() blanks nothing else, and calls changed() to
 * raise the frame's generation.
 */
#include "console/glyphs.hpp"
#include "console/screen.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace zv::console {

namespace {
constexpr std::uint8_t blank = 0x20;
constexpr std::uint8_t text_colour = 15;

// The eight pixels of a glyph row for every row byte: colour 15 where a bit is set, 0 elsewhere.
constexpr auto glyph_row_pixels = [] {
    std::array<std::array<std::uint8_t, 8>, 256> rows{};
    for (std::size_t bits = 0; bits < rows.size(); ++bits) {
        for (std::size_t dx = 0; dx < 8; ++dx) {
            // The highest bit is the leftmost pixel: 0x81 lights the first and the last of the
            // eight.
            rows[bits][dx] = (bits & (0x80u >> dx)) ? text_colour : 0;
        }
    }
    return rows;
}();
} // namespace

Screen::Screen() {
    clear();
}

void Screen::clear() {
    // Only the pixels drawn since the last clear can hold colour.
    dirty_.take([this](int y, int x1, int x2) {
        std::memset(&frame_.pixel(x1, y), 0, static_cast<std::size_t>(x2 - x1 + 1));
    });
    frame_.text.fill(blank);
    frame_.cursor_row = 1;
    frame_.cursor_column = 1;
    changed();
}

void Screen::print(std::string_view text) {
    const auto length = static_cast<int>(text.size());
    // Five characters at column 76 fill columns 76 to 80 and stay; at column 77 they would need 76
    // + 5 = 81, so they start a new row. Text longer than a row is not moved and wraps wherever it
    // reaches column 80.
    if (length <= columns && column() > 1 && column() - 1 + length > columns) {
        new_line();
    }
    for (char c : text) {
        put_char(static_cast<std::uint8_t>(c));
    }
}

void Screen::print_number(float value) {
    print(format_number(value));
}

void Screen::new_line() {
    frame_.cursor_column = 1;
    if (frame_.cursor_row < last_text_row) {
        ++frame_.cursor_row;
    } else {
        // The cursor stays on row 29, which the scroll has just blanked.
        scroll();
    }
    changed();
}

void Screen::put_char(std::uint8_t code) {
    draw_cell(row(), column(), code);
    // The grid must be written before advance(), which moves the cursor to another cell and may
    // scroll.
    frame_.cell(row(), column()) = code;
    advance();
}

void Screen::advance() {
    if (frame_.cursor_column < columns) {
        ++frame_.cursor_column;
        changed();
    } else {
        new_line();
    }
}

bool Screen::step_back() {
    if (frame_.cursor_column > 1) {
        --frame_.cursor_column;
    } else if (frame_.cursor_row > 1) {
        --frame_.cursor_row;
        frame_.cursor_column = columns;
    } else {
        return false;
    }
    changed();
    return true;
}

void Screen::erase_at_cursor() {
    draw_cell(row(), column(), blank);
    frame_.cell(row(), column()) = blank;
}

void Screen::invert_at_cursor() {
    const int x0 = (column() - 1) * cell_width;
    const int y0 = (row() - 1) * cell_height;
    for (int y = y0; y < y0 + cell_height; ++y) {
        dirty_.mark(y, x0, x0 + cell_width - 1);
        for (int x = x0; x < x0 + cell_width; ++x) {
            // Exclusive-or with 15 swaps colour 0 with 15 and undoes itself, so a second call on
            // the same cell restores the picture. The text grid is not touched.
            frame_.pixel(x, y) ^= 0x0F;
        }
    }
    changed();
}

void Screen::draw_cell(int row, int column, std::uint8_t code) {
    const Glyph& bits = glyph(code);
    const int x0 = (column - 1) * cell_width;
    const int y0 = (row - 1) * cell_height;
    for (int dy = 0; dy < cell_height; ++dy) {
        dirty_.mark(y0 + dy, x0, x0 + cell_width - 1);
        const auto& pixels = glyph_row_pixels[bits[static_cast<std::size_t>(dy)]];
        std::memcpy(&frame_.pixel(x0, y0 + dy), pixels.data(), pixels.size());
    }
    changed();
}

void Screen::scroll() {
    // Text rows 2 to 29 move up one row; row 29 is cleared; row 30 is left alone.
    auto* pixels = frame_.pixels.data();
    const std::size_t row_bytes = static_cast<std::size_t>(width) * cell_height;
    std::memmove(pixels, pixels + row_bytes, row_bytes * (last_text_row - 1));
    std::memset(pixels + row_bytes * (last_text_row - 1), 0, row_bytes);
    // The marks must follow the pixels they describe, or clear() would miss coloured pixels at
    // their new place.
    dirty_.move_rows(cell_height, 0, (last_text_row - 1) * cell_height);
    // These are pixel rows 448 to 463, text row 29, which now hold only colour 0.
    for (int y = (last_text_row - 1) * cell_height; y < last_text_row * cell_height; ++y) {
        dirty_.clean(y);
    }
    auto* text = frame_.text.data();
    std::memmove(text, text + columns, static_cast<std::size_t>(columns) * (last_text_row - 1));
    std::memset(text + static_cast<std::size_t>(columns) * (last_text_row - 1), blank, columns);
    // Lets a reader of the screen work out how far a row it remembers has moved; clear() does not
    // reset it.
    ++scrolls_;
    changed();
}

std::string format_number(float value) {
    // The sign is written apart from the digits, so that the leading zero can be dropped below for
    // negative values too: -0.5 gives "-.5 ".
    std::string out(1, value < 0 ? '-' : ' ');
    const float magnitude = std::fabs(value);
    char digits[32];
    // Whole values below 10,000,000 have at most 7 digits and print in full; from there on %.7G
    // takes over, and 10,000,000 prints as 1E+07.
    if (magnitude == std::floor(magnitude) && magnitude < 1e7f) {
        std::snprintf(digits, sizeof digits, "%.0f", static_cast<double>(magnitude));
    } else {
        std::snprintf(digits, sizeof digits, "%.7G", static_cast<double>(magnitude));
    }
    std::string_view d = digits;
    // A plain zero is the single character "0" and keeps it.
    if (d.size() > 1 && d[0] == '0' && d[1] == '.') {
        d.remove_prefix(1); // 0.5 prints as .5
    }
    out += d;
    out += ' ';
    return out;
}

} // namespace zv::console
