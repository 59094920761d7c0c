#include "host/typed_text.hpp"

#include "host/cp850.hpp"

#include <optional>

namespace zv::host {

std::vector<KeyEvent> keys_of_typed_text(std::string_view utf8) {
    std::vector<KeyEvent> keys;
    while (!utf8.empty()) {
        std::size_t length = 0;
        const std::optional<char32_t> code_point = decode_utf8(utf8, length);
        if (!code_point) {
            utf8.remove_prefix(1);
            continue;
        }
        utf8.remove_prefix(length);
        if (const auto byte = unicode_to_cp850(*code_point)) {
            keys.push_back(KeyEvent::of_char(*byte));
        }
    }
    return keys;
}

} // namespace zv::host
