#include "host/web/web_keyboard.hpp"

#include <array>
#include <utility>

namespace zv::host {

std::optional<KeyEvent> key_of_dom_name(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, KeyEvent>, 26> names{{
        {"Enter", KeyEvent::of_char(13)},           {"Escape", KeyEvent::of_char(27)},
        {"Backspace", KeyEvent::of_char(8)},        {"Tab", KeyEvent::of_char(9)},
        {"ArrowLeft", KeyEvent::of_key(Key::left)}, {"ArrowRight", KeyEvent::of_key(Key::right)},
        {"ArrowUp", KeyEvent::of_key(Key::up)},     {"ArrowDown", KeyEvent::of_key(Key::down)},
        {"Home", KeyEvent::of_key(Key::home)},      {"End", KeyEvent::of_key(Key::end)},
        {"Insert", KeyEvent::of_key(Key::insert)},  {"Delete", KeyEvent::of_key(Key::del)},
        {"PageUp", KeyEvent::of_key(Key::page_up)}, {"PageDown", KeyEvent::of_key(Key::page_down)},
        {"F1", KeyEvent::of_key(Key::f1)},          {"F2", KeyEvent::of_key(Key::f2)},
        {"F3", KeyEvent::of_key(Key::f3)},          {"F4", KeyEvent::of_key(Key::f4)},
        {"F5", KeyEvent::of_key(Key::f5)},          {"F6", KeyEvent::of_key(Key::f6)},
        {"F7", KeyEvent::of_key(Key::f7)},          {"F8", KeyEvent::of_key(Key::f8)},
        {"F9", KeyEvent::of_key(Key::f9)},          {"F10", KeyEvent::of_key(Key::f10)},
        {"F11", KeyEvent::of_key(Key::f11)},        {"F12", KeyEvent::of_key(Key::f12)},
    }};
    for (const auto& [dom_name, key] : names) {
        if (dom_name == name) {
            return key;
        }
    }
    return std::nullopt;
}

} // namespace zv::host
