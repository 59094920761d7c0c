/*
 * Looks up the page's key names in a fixed table to get the game's key events.
 */
#include "host/web/web_keyboard.hpp"

#include <array>
#include <utility>

namespace zv::host {

// The match is exact and case-sensitive: "Enter" gives character 13, "enter" gives nullopt.
// ArrowLeft is the one key here with an identity of its own; the other arrows, the editing and
// page keys and F1 to F12 all become Key::other, so the game cannot tell them apart by it.
std::optional<KeyEvent> key_of_dom_name(std::string_view name) {
    // The size is written out, so a new row needs the count raised with it.
    static constexpr std::array<std::pair<std::string_view, KeyEvent>, 26> names{{
        {"Enter", KeyEvent::of_char(13)},           {"Escape", KeyEvent::of_char(27)},
        {"Backspace", KeyEvent::of_char(8)},        {"Tab", KeyEvent::of_char(9)},
        {"ArrowLeft", KeyEvent::of_key(Key::left)}, {"ArrowRight", KeyEvent::of_key(Key::other)},
        {"ArrowUp", KeyEvent::of_key(Key::other)},  {"ArrowDown", KeyEvent::of_key(Key::other)},
        {"Home", KeyEvent::of_key(Key::other)},     {"End", KeyEvent::of_key(Key::other)},
        {"Insert", KeyEvent::of_key(Key::other)},   {"Delete", KeyEvent::of_key(Key::other)},
        {"PageUp", KeyEvent::of_key(Key::other)},   {"PageDown", KeyEvent::of_key(Key::other)},
        {"F1", KeyEvent::of_key(Key::other)},       {"F2", KeyEvent::of_key(Key::other)},
        {"F3", KeyEvent::of_key(Key::other)},       {"F4", KeyEvent::of_key(Key::other)},
        {"F5", KeyEvent::of_key(Key::other)},       {"F6", KeyEvent::of_key(Key::other)},
        {"F7", KeyEvent::of_key(Key::other)},       {"F8", KeyEvent::of_key(Key::other)},
        {"F9", KeyEvent::of_key(Key::other)},       {"F10", KeyEvent::of_key(Key::other)},
        {"F11", KeyEvent::of_key(Key::other)},      {"F12", KeyEvent::of_key(Key::other)},
    }};
    for (const auto& [dom_name, key] : names) {
        if (dom_name == name) {
            return key;
        }
    }
    return std::nullopt;
}

} // namespace zv::host
