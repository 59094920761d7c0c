/*
 * Checks how SDL's input becomes the game's keys, which arrive by two routes. Key presses give
 * control and movement keys through key_of_press, and typed text gives character keys through
 * keys_of_typed_text. The two toggles are tested on their own, since they ask for a key together
 * with modifiers and answer only yes or no.
 */
#include "host/sdl/sdl_keyboard.hpp"
#include "host/typed_text.hpp"

#include <gtest/gtest.h>

namespace {

using zv::host::Key;
using zv::host::key_of_press;
using zv::host::KeyEvent;
using zv::host::keys_of_typed_text;
using zv::host::toggles_full_screen;
using zv::host::toggles_speech;

TEST(SdlKeyboard, KeyPressesWithoutText) {
    struct Case {
        SDL_Keycode key;
        std::uint16_t modifiers;
        // No value means that the press gives the game nothing, either because its character comes
        // as text or because the key has no use here.
        std::optional<KeyEvent> event;
    };
    // Left is the only movement key with a value of its own; the other movement and function keys
    // all become Key::other. Num Lock decides for the keypad: the same SDLK_KP_4 is left without
    // KMOD_NUM and nothing with it.
    const Case cases[] = {
        {SDLK_RETURN, KMOD_NONE, KeyEvent::of_char(13)},
        {SDLK_KP_ENTER, KMOD_NONE, KeyEvent::of_char(13)},
        {SDLK_ESCAPE, KMOD_NONE, KeyEvent::of_char(27)},
        {SDLK_BACKSPACE, KMOD_NONE, KeyEvent::of_char(8)},
        {SDLK_TAB, KMOD_SHIFT, KeyEvent::of_char(9)},
        {SDLK_LEFT, KMOD_NONE, KeyEvent::of_key(Key::left)},
        {SDLK_RIGHT, KMOD_NONE, KeyEvent::of_key(Key::other)},
        {SDLK_UP, KMOD_NONE, KeyEvent::of_key(Key::other)},
        {SDLK_DOWN, KMOD_NONE, KeyEvent::of_key(Key::other)},
        {SDLK_HOME, KMOD_NONE, KeyEvent::of_key(Key::other)},
        {SDLK_END, KMOD_NONE, KeyEvent::of_key(Key::other)},
        {SDLK_INSERT, KMOD_NONE, KeyEvent::of_key(Key::other)},
        {SDLK_DELETE, KMOD_NONE, KeyEvent::of_key(Key::other)},
        {SDLK_PAGEUP, KMOD_NONE, KeyEvent::of_key(Key::other)},
        {SDLK_PAGEDOWN, KMOD_NONE, KeyEvent::of_key(Key::other)},
        {SDLK_F1, KMOD_NONE, KeyEvent::of_key(Key::other)},
        {SDLK_F7, KMOD_NONE, KeyEvent::of_key(Key::other)},
        {SDLK_F12, KMOD_NONE, KeyEvent::of_key(Key::other)},
        // The keypad moves with Num Lock off; with it on, its digits come as text.
        {SDLK_KP_4, KMOD_NONE, KeyEvent::of_key(Key::left)},
        {SDLK_KP_PERIOD, KMOD_NONE, KeyEvent::of_key(Key::other)},
        {SDLK_KP_4, KMOD_NUM, std::nullopt},
        // Characters come from text input only, so that no key is given twice.
        {SDLK_a, KMOD_NONE, std::nullopt},
        {SDLK_a, KMOD_SHIFT, std::nullopt},
        {SDLK_SPACE, KMOD_NONE, std::nullopt},
        {SDLK_1, KMOD_NONE, std::nullopt},
        // Modifiers alone give nothing.
        {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
        {SDLK_RALT, KMOD_RALT, std::nullopt},
        {SDLK_LCTRL, KMOD_LCTRL, std::nullopt},
        {SDLK_CAPSLOCK, KMOD_NONE, std::nullopt},
        {SDLK_NUMLOCKCLEAR, KMOD_NUM, std::nullopt},
        {SDLK_LGUI, KMOD_LGUI, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(key_of_press(c.key, c.modifiers), c.event) << SDL_GetKeyName(c.key);
    }
}

TEST(SdlKeyboard, AltEnterTogglesFullScreen) {
    EXPECT_TRUE(toggles_full_screen(SDLK_RETURN, KMOD_LALT));
    // Either Alt key will do, and a lock key that happens to be on must not get in the way, so the
    // modifiers cannot be compared for equality with one value.
    EXPECT_TRUE(toggles_full_screen(SDLK_RETURN, KMOD_RALT | KMOD_NUM));
    EXPECT_TRUE(toggles_full_screen(SDLK_KP_ENTER, KMOD_LALT));
    EXPECT_FALSE(toggles_full_screen(SDLK_RETURN, KMOD_NONE));
    EXPECT_FALSE(toggles_full_screen(SDLK_RETURN, KMOD_CTRL));
    EXPECT_FALSE(toggles_full_screen(SDLK_a, KMOD_LALT));
}

TEST(SdlKeyboard, CtrlAltSTogglesSpeech) {
    EXPECT_TRUE(toggles_speech(SDLK_s, KMOD_LCTRL | KMOD_LALT));
    // One Ctrl and one Alt are needed, from either side of the keyboard, and Caps Lock is ignored.
    // The cases below with only one of them must fail, or the toggle would take over plainer
    // shortcuts.
    EXPECT_TRUE(toggles_speech(SDLK_s, KMOD_RCTRL | KMOD_RALT | KMOD_CAPS));
    EXPECT_FALSE(toggles_speech(SDLK_s, KMOD_NONE));
    EXPECT_FALSE(toggles_speech(SDLK_s, KMOD_LALT));
    EXPECT_FALSE(toggles_speech(SDLK_s, KMOD_LCTRL));
    EXPECT_FALSE(toggles_speech(SDLK_a, KMOD_LCTRL | KMOD_LALT));
}

TEST(SdlKeyboard, TextInputBecomesCodePage850Keys) {
    struct Case {
        const char* utf8;
        // An empty list means that the text is dropped without a key, as for characters that the
        // code page lacks.
        std::vector<std::uint8_t> codes;
    };
    // The broken byte and the "a" after it are two literals because a hex escape takes in every
    // hex digit that follows, and "a" is one.
    const Case cases[] = {
        {"a", {'a'}},
        {" ", {32}},
        {"J", {'J'}},
        {"\xC3\xB1", {0xA4}},             // ñ, from the Spanish key
        {"\xC3\x91", {0xA5}},             // Ñ
        {"\xC3\xA1", {0xA0}},             // á, from a dead key and a
        {"\xC2\xBF", {0xA8}},             // ¿
        {"\xC3\xBC", {0x81}},             // ü
        {"\xE2\x82\xAC", {}},             // € is not in code page 850
        {"\xE3\x81\x82", {}},             // nor is Japanese
        {"ab\xC3\xA7", {'a', 'b', 0x87}}, // several characters at once, in order
        {"\xFF"
         "a",
         {'a'}},      // a broken byte is skipped
        {"\x7F", {}}, // DEL is no character
    };
    for (const Case& c : cases) {
        // The codes of one text are gathered before the comparison, so that a missing, extra or
        // misplaced key shows up. For "abç" the four bytes must give three codes: 'a', 'b', 0x87.
        std::vector<std::uint8_t> codes;
        for (const KeyEvent& k : keys_of_typed_text(c.utf8)) {
            // Text may only give character keys; the code would mean nothing for a movement key.
            EXPECT_EQ(k.key, Key::character);
            codes.push_back(k.code);
        }
        EXPECT_EQ(codes, c.codes) << c.utf8;
    }
}

} // namespace
