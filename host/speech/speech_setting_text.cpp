/*
 * Parses the exact words on and off, and writes text that parses back to the same value.
 */
#include "host/speech/speech_setting_text.hpp"

namespace zv::host {

std::optional<bool> speech_setting_of_text(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    // A non-blank exists here, so the last search cannot fail: " on\r\n" gives first 1, last 2,
    // length 2.
    const std::string_view word = text.substr(first, text.find_last_not_of(blanks) + 1 - first);
    if (word == "on") {
        return true;
    }
    if (word == "off") {
        return false;
    }
    // Case counts, so "On" lands here too.
    return std::nullopt;
}

std::string_view speech_setting_text(bool on) {
    return on ? "on\n" : "off\n";
}

} // namespace zv::host
