// One key press as the game sees it: a code page 850 character, or code 0 for a key without a
// character, which keeps its identity for the line editor.
#pragma once

#include <cstdint>

namespace zv::host {

// What the game tells apart: a character, Left (which erases in the line editor, as Backspace
// does) and any other key without a character (the arrows, Home, End, Insert, Delete, the page
// keys, F1 to F12), which the line editor ignores and which counts as a key press elsewhere.
enum class Key : std::uint8_t {
    character, // code holds the character (Enter 13, Esc 27, Backspace 8, Tab 9 included)
    left,
    other,
    bank_given, // not a key: a bank file was given at the title screen (Host::read_key)
};

struct KeyEvent {
    std::uint8_t code = 0;
    Key key = Key::character;

    static constexpr KeyEvent of_char(std::uint8_t c) { return {c, Key::character}; }
    static constexpr KeyEvent of_key(Key k) { return {0, k}; }
    friend constexpr bool operator==(KeyEvent, KeyEvent) = default;
};

} // namespace zv::host
