// From SDL keyboard events to the game's key events. Characters come from text input, so the
// user's layout and dead keys work; key presses give only the keys without text.
#pragma once

#include "host/key_event.hpp"

#include <SDL_keyboard.h>

#include <optional>
#include <string_view>

namespace zv::host {

// The key event of a key press: Enter 13, Esc 27, Backspace 8, Tab 9, and code 0 with its
// identity for the arrows, Home, End, Insert, Delete, the page keys, F1 to F12 and the keypad's
// movement keys (Num Lock off). nullopt for keys whose character arrives as text input (letters,
// digits, space, the keypad with Num Lock on), for modifiers and for everything else.
std::optional<KeyEvent> key_of_press(SDL_Keycode key, std::uint16_t modifiers);

// Alt+Enter switches between window and full screen; the game does not see it.
bool toggles_full_screen(SDL_Keycode key, std::uint16_t modifiers);

// Ctrl+Alt+S switches speech on and off; the game does not see it.
bool toggles_speech(SDL_Keycode key, std::uint16_t modifiers);
// Ctrl+Alt+R says the screen's text again while speech is on; the game does not see it.
bool repeats_speech(SDL_Keycode key, std::uint16_t modifiers);

} // namespace zv::host
