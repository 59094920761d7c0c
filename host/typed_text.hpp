// Text typed by the user (UTF-8, from any layout, dead keys and composition included), or a
// replay script's text, as key presses in code page 850: what the code page cannot hold, and
// bytes that are not UTF-8, give no key.
#pragma once

#include "host/key_event.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace zv::host {

// The first part of a text that gave no key.
struct UntypedText {
    bool utf8 = true;      // false: bytes that are not UTF-8
    std::string_view text; // the character (or the first byte that is not UTF-8)
};

struct TypedKeys {
    std::vector<KeyEvent> keys;
    std::optional<UntypedText> first_untyped;
};

TypedKeys typed_keys(std::string_view utf8);

// The keys alone.
std::vector<KeyEvent> keys_of_typed_text(std::string_view utf8);

} // namespace zv::host
