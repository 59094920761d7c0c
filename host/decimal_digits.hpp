// ASCII decimal digits, as the replay tool's options and scripts and the music strings write
// numbers (no sign, no blanks, whatever the locale).
#pragma once

#include <string_view>

namespace zv::host {

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// True for a non-empty text of digits only.
constexpr bool all_digits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (!is_digit(c)) {
            return false;
        }
    }
    return true;
}

} // namespace zv::host
