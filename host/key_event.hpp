// One key press as the game sees it: a code page 850 character, or code 0 for a key without a
// character, which keeps its identity for the line editor.
#pragma once

#include <cstdint>

namespace zv::host {

enum class Key : std::uint8_t {
    character, // code holds the character (Enter 13, Esc 27, Backspace 8, Tab 9 included)
    left,
    right,
    up,
    down,
    home,
    end,
    insert,
    del,
    page_up,
    page_down,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
};

struct KeyEvent {
    std::uint8_t code = 0;
    Key key = Key::character;

    static constexpr KeyEvent of_char(std::uint8_t c) { return {c, Key::character}; }
    static constexpr KeyEvent of_key(Key k) { return {0, k}; }
    friend constexpr bool operator==(KeyEvent, KeyEvent) = default;
};

} // namespace zv::host
