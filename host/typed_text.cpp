/*
 * Consumes the text from the front, appending keys in order and recording only the first part that
 * gives none.
 */
#include "host/typed_text.hpp"

#include "host/cp850.hpp"

namespace zv::host {

TypedKeys typed_keys(std::string_view utf8) {
    TypedKeys typed;
    while (!utf8.empty()) {
        std::size_t length = 0;
        const std::optional<char32_t> code_point = decode_utf8(utf8, length);
        if (!code_point) {
            if (!typed.first_untyped) {
                // This view points into the caller's text, which must outlive the result.
                typed.first_untyped = UntypedText{false, utf8.substr(0, 1)};
            }
            // One byte only, so a valid character right after it still decodes.
            utf8.remove_prefix(1);
            continue;
        }
        if (const auto byte = unicode_to_cp850(*code_point)) {
            typed.keys.push_back(KeyEvent::of_char(*byte));
        } else if (!typed.first_untyped) {
            typed.first_untyped = UntypedText{true, utf8.substr(0, length)};
        }
        utf8.remove_prefix(length);
    }
    return typed;
}

std::vector<KeyEvent> keys_of_typed_text(std::string_view utf8) {
    return typed_keys(utf8).keys;
}

} // namespace zv::host
