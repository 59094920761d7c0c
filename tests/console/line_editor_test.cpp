/*
 * Feeds scripted key events to edit_line and checks the returned line, the echo on the Screen and
 * the final cursor position. edit_line asks a callback for one key at a time and returns on Enter,
 * so a whole session can be replayed from a queue. The raw line then goes through first_field,
 * which takes the name out of it. Echo tests start from a prompt already printed, because wrapping
 * and scrolling depend on where the cursor stands.
 */
#include "console/line_editor.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace zv::console {
namespace {

using host::Key;
using host::KeyEvent;

constexpr KeyEvent enter = KeyEvent::of_char(13);
constexpr KeyEvent esc = KeyEvent::of_char(27);
constexpr KeyEvent backspace = KeyEvent::of_char(8);
constexpr KeyEvent tab = KeyEvent::of_char(9);
constexpr KeyEvent left = KeyEvent::of_key(Key::left);
// Stands for a key without an editing function; the table below expects it to be ignored.
constexpr KeyEvent right = KeyEvent::of_key(Key::other);

std::vector<KeyEvent> typed(std::string_view text) {
    std::vector<KeyEvent> keys;
    for (char c : text) {
        // The cast to an unsigned byte keeps characters above 127 from turning into negative codes
        // where char is signed.
        keys.push_back(KeyEvent::of_char(static_cast<std::uint8_t>(c)));
    }
    return keys;
}

std::vector<KeyEvent> operator+(std::vector<KeyEvent> a, const std::vector<KeyEvent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The keys must end with Enter, so that edit_line returns before the queue runs out.
std::string edit(Screen& screen, const std::vector<KeyEvent>& keys) {
    std::deque<KeyEvent> queue(keys.begin(), keys.end());
    return edit_line(screen, [&] {
        EXPECT_FALSE(queue.empty());
        const KeyEvent key = queue.front();
        queue.pop_front();
        return key;
    });
}

// Rows and columns count from 1. Trailing blanks are cut; on a blank row find_last_not_of gives
// npos, and npos + 1 wraps to 0, which leaves an empty string.
std::string row_text(const Screen& screen, int row) {
    std::string text;
    for (int column = 1; column <= Screen::columns; ++column) {
        text += static_cast<char>(screen.frame().cell(row, column));
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(LineEditor, TypedKeysGiveTheNameField) {
    struct Case {
        const char* name;
        std::vector<KeyEvent> keys;
        std::string line;
        std::string field;
    };
    const std::string long_line(300, 'a');
    // The third column is the line as edited, the fourth its first field. Leading blanks are
    // dropped and an unquoted field ends at the comma, keeping blanks before it; in quotes, commas
    // belong to the field and text after the closing quote is ignored.
    const Case cases[] = {
        {"plain", typed("Ana") + std::vector{enter}, "Ana", "Ana"},
        {"empty", {enter}, "", ""},
        {"blanks, a word, a comma and a word", typed("  Luis, Perez") + std::vector{enter},
         "  Luis, Perez", "Luis"},
        {"blanks before the comma stay", typed("Luis  ,x") + std::vector{enter}, "Luis  ,x",
         "Luis  "},
        {"quoted name keeps its commas", typed("\"Perez, Luis\" x") + std::vector{enter},
         "\"Perez, Luis\" x", "Perez, Luis"},
        {"unclosed quote runs to the end", typed(" \"a,b") + std::vector{enter}, " \"a,b", "a,b"},
        {"backspace", typed("Anx") + std::vector{backspace} + typed("a") + std::vector{enter},
         "Ana", "Ana"},
        {"left erases like backspace", typed("Ab") + std::vector{left, enter}, "A", "A"},
        {"backspace at the start", std::vector{backspace, left} + typed("x") + std::vector{enter},
         "x", "x"},
        {"esc erases all", typed("abc") + std::vector{esc} + typed("de") + std::vector{enter}, "de",
         "de"},
        {"tab and other keys are ignored",
         typed("a") + std::vector{tab, right, KeyEvent::of_char(1)} + typed("b") +
             std::vector{enter},
         "ab", "ab"},
        {"at most 255 characters", typed(long_line) + std::vector{enter}, std::string(255, 'a'),
         std::string(255, 'a')},
    };
    for (const Case& c : cases) {
        Screen screen;
        const std::string line = edit(screen, c.keys);
        EXPECT_EQ(line, c.line) << c.name;
        EXPECT_EQ(first_field(line), c.field) << c.name;
    }
}

TEST(LineEditor, FirstFieldSkipsTabsAndLineFeeds) {
    EXPECT_EQ(first_field("\t\n  x,y"), "x");
    EXPECT_EQ(first_field(",x"), "");
    EXPECT_EQ(first_field("\"\""), "");
}

TEST(LineEditor, EchoWrapsAndBackspaceCrossesTheRowBoundary) {
    Screen screen;
    screen.print("   NOMBRE:       ");
    // The prompt takes 17 columns, so 63 letters fill row 1 up to column 80. The first backspace
    // must come back from row 2; "m" then fills the row again, and two more backspaces leave 61
    // letters before "zy".
    const auto keys = typed(std::string(63, 'n')) + std::vector{backspace} + typed("m") +
                      std::vector{backspace, backspace} + typed("zy") + std::vector{enter};
    const std::string line = edit(screen, keys);
    EXPECT_EQ(line, std::string(61, 'n') + "zy");
    EXPECT_EQ(row_text(screen, 1), "   NOMBRE:       " + std::string(61, 'n') + "zy");
    EXPECT_EQ(row_text(screen, 2), "");
    EXPECT_EQ(screen.row(), 3); // the 63rd character moved the cursor to row 2; Enter to row 3
    EXPECT_EQ(screen.column(), 1);
}

TEST(LineEditor, BlockCursorIsShownOnlyWhileWaiting) {
    Screen screen;
    screen.print("> ");
    bool inverted_while_waiting = false;
    int calls = 0;
    edit_line(screen, [&] {
        // The callback runs while the editor waits, which is the one moment the cursor can be
        // observed. Two prompt cells of 8 pixels put the cursor at x = 16.
        if (calls == 0) {
            inverted_while_waiting = screen.frame().pixel(2 * 8, 0) == 15;
        }
        return ++calls == 1 ? KeyEvent::of_char('x') : enter;
    });
    EXPECT_TRUE(inverted_while_waiting);
    EXPECT_EQ(screen.frame().pixel(3 * 8, 0), 0); // the cell after "x" is no longer inverted
}

TEST(LineEditor, EchoScrollsLikeAnyPrint) {
    Screen screen;
    // 28 line feeds take the cursor from row 1 to row 29, where the next row change scrolls. After
    // 70 dots, ten characters fit and "AB" wraps.
    for (int i = 1; i < 29; ++i) {
        screen.new_line();
    }
    screen.print(std::string(70, '.'));
    const std::string line = edit(screen, typed("0123456789AB") + std::vector{enter});
    EXPECT_EQ(line, "0123456789AB");
    // Both the wrap after column 80 and the Enter scrolled the screen by one row.
    EXPECT_EQ(row_text(screen, 27), std::string(70, '.') + "0123456789");
    EXPECT_EQ(row_text(screen, 28), "AB");
    EXPECT_EQ(row_text(screen, 29), "");
    EXPECT_EQ(screen.row(), 29);
}

} // namespace
} // namespace zv::console
