/*
 * Checks the two ways browser input becomes key events: a DOM key name for keys that carry no
 * character, and UTF-8 text turned into code page 850 bytes, one event a character. Input that
 * fits neither yields no key instead of a substitute.
 */
#include "host/typed_text.hpp"
#include "host/web/web_keyboard.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zv::host {
namespace {

TEST(WebKeyboard, KeysWithoutACharacterByTheirDomNames) {
    const struct {
        const char* name;
        KeyEvent key;
    } cases[] = {
        {"Enter", KeyEvent::of_char(13)},           {"Escape", KeyEvent::of_char(27)},
        {"Backspace", KeyEvent::of_char(8)},        {"Tab", KeyEvent::of_char(9)},
        {"ArrowLeft", KeyEvent::of_key(Key::left)}, {"ArrowDown", KeyEvent::of_key(Key::other)},
        {"Home", KeyEvent::of_key(Key::other)},     {"Delete", KeyEvent::of_key(Key::other)},
        {"PageDown", KeyEvent::of_key(Key::other)}, {"F1", KeyEvent::of_key(Key::other)},
        {"F12", KeyEvent::of_key(Key::other)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(key_of_dom_name(c.name), c.key) << c.name;
    }
    // Matching is exact and case-sensitive, and function keys end at F12. A plain letter gives
    // nothing here because it is a character, not a named key.
    for (const char* name : {"Shift", "Control", "Dead", "a", "", "F13", "enter"}) {
        EXPECT_EQ(key_of_dom_name(name), std::nullopt) << name;
    }
}

TEST(WebKeyboard, TextInCodePage850OneKeyACharacter) {
    // ñ A4, á A0, ¿ A8; € and the emoji have no code page 850 byte; line ends come as Enter.
    const std::vector<KeyEvent> expected = {KeyEvent::of_char('I'), KeyEvent::of_char(0xA4),
                                            KeyEvent::of_char(0xA0), KeyEvent::of_char(0xA8),
                                            KeyEvent::of_char(' ')};
    // Eight characters go in and five keys come out: the euro sign, the line end and the emoji are
    // dropped without disturbing their neighbours.
    EXPECT_EQ(keys_of_typed_text("I\xC3\xB1\xC3\xA1\xE2\x82\xAC\xC2\xBF\n\xF0\x9F\x98\x80 "),
              expected);
    EXPECT_TRUE(keys_of_typed_text("").empty());
    EXPECT_EQ(keys_of_typed_text("\xC3"), std::vector<KeyEvent>{}); // cut short
}

} // namespace
} // namespace zv::host
