// From the page's keyboard events to the game's key events. The page hands over the keys without
// a character by their DOM key name, and the characters (typed, composed or from a dead key) as
// text.
#pragma once

#include "host/key_event.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace zv::host {

// The key event of a key without a character, by its DOM `key` value: Enter 13, Escape 27,
// Backspace 8, Tab 9, and code 0 with its identity for the arrows, Home, End, Insert, Delete, the
// page keys and F1 to F12. nullopt for any other name.
std::optional<KeyEvent> key_of_dom_name(std::string_view name);

// The code page 850 characters of a piece of text, one key each; characters that code page 850
// cannot hold are left out, and so are line ends (Enter comes by name).
std::vector<KeyEvent> keys_of_page_text(std::string_view utf8);

} // namespace zv::host
