// Code page 850, the character set of the game's texts and keyboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zv::host {

// The Unicode code point shown for a code page 850 byte (0x01-0x1F and 0x7F as their
// graphic symbols, 0x00 as U+0000).
char32_t cp850_to_unicode(std::uint8_t byte);

// The code page 850 byte of a printable character (0x20-0x7E or 0x80-0xFF), or nullopt when
// code page 850 cannot hold it.
std::optional<std::uint8_t> unicode_to_cp850(char32_t code_point);

// UTF-8 text of a code page 850 byte string.
std::string cp850_to_utf8(std::string_view cp850);

// Decodes the first UTF-8 sequence of `text`; nullopt for a malformed one. `length` gets the
// number of bytes used.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& length);

// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t code_point);

} // namespace zv::host
