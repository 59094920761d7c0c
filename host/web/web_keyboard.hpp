// From the page's keyboard events to the game's key events. The page hands over the keys without
// a character by their DOM key name, and the characters (typed, composed or from a dead key) as
// text.
#pragma once

#include "host/key_event.hpp"

#include <optional>
#include <string_view>

namespace zv::host {

// The key event of a key without a character, by its DOM `key` value: Enter 13, Escape 27,
// Backspace 8, Tab 9, and code 0 with its identity for the arrows, Home, End, Insert, Delete, the
// page keys and F1 to F12. nullopt for any other name.
std::optional<KeyEvent> key_of_dom_name(std::string_view name);

} // namespace zv::host
