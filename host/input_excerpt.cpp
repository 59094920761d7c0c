/*
 * Makes input printable in a message by first cutting it, where a limit applies, and then escaping
 * its control bytes. The limit therefore counts input bytes, and the escaped result can be longer.
 */
#include "host/input_excerpt.hpp"

#include <cstdio>

namespace zv::host {

namespace {

// `text` with control bytes escaped, cut after `limit` bytes.
std::string escaped(std::string_view text, std::size_t limit) {
    std::string_view shown = text;
    if (shown.size() > limit) {
        // shown[cut] is the first byte left out. If a two-byte character fills bytes 59 and 60, a
        // limit of 60 moves back to 59 and drops it whole.
        std::size_t cut = limit;
        // Not inside a character: a byte 10xxxxxx continues the one before it.
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        shown = shown.substr(0, cut);
    }
    std::string out = escape_control_bytes(shown);
    if (shown.size() < text.size()) {
        out += "...";
    }
    return out;
}

} // namespace

std::string escape_control_bytes(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Unsigned, because a signed char would put UTF-8 bytes from 0x80 up below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

std::string input_excerpt(std::string_view text) {
    return escaped(text, input_excerpt_length);
}

std::string quoted_input(std::string_view text) {
    return "'" + input_excerpt(text) + "'";
}

std::string quoted_name(std::string_view name) {
    return "'" + escaped(name, name.size()) + "'";
}

} // namespace zv::host
