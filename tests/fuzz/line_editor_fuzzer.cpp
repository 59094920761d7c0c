// Any key sequence into the line editor, from any cursor position on the grid: the line stays
// within 255 printable characters, the echo and the block cursor stand where the typed line says,
// nothing reaches row 30, and the first field is a part of the line.
//
// Input: two bytes for the starting row and column, then one byte a key: 0x00 and the byte after
// it give a key without a character (or a character of code 0), any other byte is that character.
// When the input runs out the line is ended with Enter.
#include "console/line_editor.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace zv::console;
using zv::host::Key;
using zv::host::KeyEvent;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "line editor fuzzer: %s\n", what);
        std::abort();
    }
}

constexpr int key_count = static_cast<int>(Key::other) + 1;
constexpr std::uint8_t enter = 13;
constexpr std::uint8_t escape = 27;
constexpr std::uint8_t backspace = 8;

// What the editor holds after each key, kept independently of it: Backspace and Left erase one
// character, Esc all, control characters and keys without a character are ignored, and at most
// 255 characters are kept.
struct Model {
    std::string line;
    bool ended = false;

    void key(KeyEvent key) {
        if (key.key == Key::left || (key.key == Key::character && key.code == backspace)) {
            if (!line.empty()) {
                line.pop_back();
            }
        } else if (key.key != Key::character) {
        } else if (key.code == enter) {
            ended = true;
        } else if (key.code == escape) {
            line.clear();
        } else if (key.code >= 0x20 && line.size() < line_editor_limit) {
            line += static_cast<char>(key.code);
        }
    }
};

bool cell_is(const Screen& screen, int row, int column, std::uint8_t colour) {
    for (int y = 0; y < Screen::cell_height; ++y) {
        for (int x = 0; x < Screen::cell_width; ++x) {
            if (screen.frame().pixel((column - 1) * Screen::cell_width + x,
                                     (row - 1) * Screen::cell_height + y) != colour) {
                return false;
            }
        }
    }
    return true;
}

bool row_30_untouched(const Screen& screen) {
    for (int column = 1; column <= Screen::columns; ++column) {
        if (screen.frame().cell(Screen::rows, column) != ' ' ||
            !cell_is(screen, Screen::rows, column, 0)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    Screen screen;
    const int start_row = 1 + data[0] % Screen::last_text_row;
    const int start_column = 1 + data[1] % Screen::columns;
    for (int row = 1; row < start_row; ++row) {
        screen.new_line();
    }
    screen.print(std::string(static_cast<std::size_t>(start_column - 1), ' '));
    check(screen.row() == start_row && screen.column() == start_column, "start position");

    // Cells counted from row 1, column 1 as if the grid never scrolled: where the echo starts,
    // and how many rows the grid has scrolled so far.
    const int start = (start_row - 1) * Screen::columns + (start_column - 1);
    int scrolled = 0;
    Model model;
    std::size_t at = 2;

    const auto next_key = [&]() -> KeyEvent {
        check(!model.ended, "a key asked for after Enter");
        // The echo so far and the block cursor after it.
        const int end = start + static_cast<int>(model.line.size());
        scrolled = std::max(scrolled, end / Screen::columns + 1 - Screen::last_text_row);
        check(screen.row() == end / Screen::columns + 1 - scrolled &&
                  screen.column() == end % Screen::columns + 1,
              "cursor not after the echo");
        check(screen.row() >= 1 && screen.row() <= Screen::last_text_row && screen.column() >= 1 &&
                  screen.column() <= Screen::columns,
              "cursor off the grid");
        check(cell_is(screen, screen.row(), screen.column(), 15), "no block cursor");

        KeyEvent key = KeyEvent::of_char(enter);
        if (at < size) {
            if (data[at] != 0) {
                key = KeyEvent::of_char(data[at++]);
            } else {
                const int which = at + 1 < size ? data[at + 1] % key_count : 0;
                key = which == 0 ? KeyEvent::of_char(0) : KeyEvent::of_key(static_cast<Key>(which));
                at += 2;
            }
        }
        model.key(key);
        return key;
    };
    const std::string line = edit_line(screen, next_key);

    check(model.ended, "the line ended before Enter");
    check(line == model.line, "the line is not what was typed");
    check(line.size() <= line_editor_limit, "line longer than 255");
    for (char c : line) {
        check(static_cast<std::uint8_t>(c) >= 0x20, "control character in the line");
    }

    // Enter moved the cursor to column 1 of the row after the echo; the echo is on the grid
    // (those of its rows that have not scrolled away) and the block cursor is gone.
    const int end = start + static_cast<int>(line.size());
    scrolled = std::max(scrolled, end / Screen::columns + 2 - Screen::last_text_row);
    check(screen.row() == end / Screen::columns + 2 - scrolled && screen.column() == 1,
          "cursor not at the start of the row after the line");
    for (int i = 0; i < static_cast<int>(line.size()); ++i) {
        const int row = (start + i) / Screen::columns + 1 - scrolled;
        if (row >= 1) {
            check(screen.frame().cell(row, (start + i) % Screen::columns + 1) ==
                      static_cast<std::uint8_t>(line[static_cast<std::size_t>(i)]),
                  "echo differs from the line");
        }
    }
    const int end_row = end / Screen::columns + 1 - scrolled;
    if (end_row >= 1) {
        for (int column = end % Screen::columns + 1; column <= Screen::columns; ++column) {
            check(screen.frame().cell(end_row, column) == ' ', "text left after the line");
        }
        check(cell_is(screen, end_row, end % Screen::columns + 1, 0), "block cursor left behind");
    }
    check(row_30_untouched(screen), "row 30 printed on");

    const std::string field = first_field(line);
    check(line.find(field) != std::string::npos, "first field not in the line");
    check(field.size() <= line.size(), "first field longer than the line");
    return 0;
}
