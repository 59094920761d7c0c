/*
 * Sorts SDL key codes into game events and host commands by plain comparison, keeping no state.
 * key_of_press ignores Alt and Ctrl, so Alt+Enter still yields character 13 there; a caller has to
 * test toggles_full_screen first to keep that press from the game.
 */
#include "host/sdl/sdl_keyboard.hpp"

namespace zv::host {
namespace {

// The keypad's movement keys while Num Lock is off.
std::optional<Key> keypad_movement(SDL_Keycode key) {
    switch (key) {
    case SDLK_KP_4:
        return Key::left;
    case SDLK_KP_6:
    case SDLK_KP_8:
    case SDLK_KP_2:
    case SDLK_KP_7:
    case SDLK_KP_1:
    case SDLK_KP_0:
    case SDLK_KP_PERIOD:
    case SDLK_KP_9:
    case SDLK_KP_3:
        return Key::other;
    // Keypad 5 ends here too, as it moves nothing.
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<KeyEvent> key_of_press(SDL_Keycode key, std::uint16_t modifiers) {
    switch (key) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return KeyEvent::of_char(13);
    case SDLK_ESCAPE:
        return KeyEvent::of_char(27);
    case SDLK_BACKSPACE:
    case SDLK_KP_BACKSPACE:
        return KeyEvent::of_char(8);
    case SDLK_TAB:
    case SDLK_KP_TAB:
        return KeyEvent::of_char(9);
    case SDLK_LEFT:
        return KeyEvent::of_key(Key::left);
    case SDLK_RIGHT:
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_HOME:
    case SDLK_END:
    case SDLK_INSERT:
    case SDLK_DELETE:
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
        return KeyEvent::of_key(Key::other);
    default:
        break;
    }
    // Relies on SDL numbering F1 to F12 without a gap.
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return KeyEvent::of_key(Key::other);
    }
    // With Num Lock on these keys type digits, which arrive as text input; an event here as well
    // would count the press twice.
    if ((modifiers & KMOD_NUM) == 0) {
        if (const auto movement = keypad_movement(key)) {
            return KeyEvent::of_key(*movement);
        }
    }
    return std::nullopt;
}

bool toggles_full_screen(SDL_Keycode key, std::uint16_t modifiers) {
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0;
}

bool toggles_speech(SDL_Keycode key, std::uint16_t modifiers) {
    // Each mask covers the left and right key, so either side will do.
    return key == SDLK_s && (modifiers & KMOD_CTRL) != 0 && (modifiers & KMOD_ALT) != 0;
}

} // namespace zv::host
