/*
 * Converts between code page 850, Unicode code points and UTF-8. Two tables cover the bytes whose
 * code point differs from their value, apart from 0x7F, which is handled in code; plain ASCII
 * passes through unchanged. cp850_to_utf8 chains the byte lookup with append_utf8, while
 * decode_utf8 and unicode_to_cp850 supply the two steps of the opposite direction.
 */
#include "host/cp850.hpp"

#include <array>

namespace zv::host {
namespace {

// 0x00-0x1F as the symbols the text screen shows for them.
constexpr std::array<char32_t, 32> low_symbols = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// 0x80-0xFF.
constexpr std::array<char32_t, 128> high_characters = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0, // F8
};

} // namespace

char32_t cp850_to_unicode(std::uint8_t byte) {
    if (byte < 0x20) {
        return low_symbols[byte];
    }
    // The one byte below 0x80 outside the low table that does not stand for itself: it shows as
    // the house symbol.
    if (byte == 0x7F) {
        return 0x2302;
    }
    if (byte < 0x80) {
        return byte;
    }
    return high_characters[byte - 0x80];
}

// The low symbols are not searched, so a heart or an arrow gives nullopt. U+00B6 and U+00A7 stand
// in both tables and come back as 0xF4 and 0xF5, not as the control bytes 0x14 and 0x15.
std::optional<std::uint8_t> unicode_to_cp850(char32_t code_point) {
    if (code_point >= 0x20 && code_point < 0x7F) {
        return static_cast<std::uint8_t>(code_point);
    }
    for (std::size_t i = 0; i < high_characters.size(); ++i) {
        if (high_characters[i] == code_point) {
            // The index gives the byte back: U+00F1 is found at 36, which makes 0xA4.
            return static_cast<std::uint8_t>(0x80 + i);
        }
    }
    return std::nullopt;
}

// Expects a valid code point; surrogates and the upper limit are checked in decode_utf8, not here.
// The lead byte carries the top bits and each following byte six more: U+00E1 becomes C3 A1, and
// U+2302 becomes E2 8C 82.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string cp850_to_utf8(std::string_view cp850) {
    std::string out;
    // A lower bound only: characters outside ASCII take two or three bytes each, so the string may
    // still grow.
    out.reserve(cp850.size());
    for (char c : cp850) {
        append_utf8(out, cp850_to_unicode(static_cast<std::uint8_t>(c)));
    }
    return out;
}

// On failure `length` stays 0, so a caller that wants to go on must choose its own step forward.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& length) {
    length = 0;
    if (text.empty()) {
        return std::nullopt;
    }
    const auto lead = static_cast<std::uint8_t>(text[0]);
    std::size_t count = 0;
    char32_t cp = 0;
    // The smallest code point that needs this many bytes, used below to reject overlong forms.
    char32_t minimum = 0;
    if (lead < 0x80) {
        length = 1;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        count = 2;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        // A continuation byte (0x80-0xBF) or a value from 0xF8 up cannot start a sequence.
        return std::nullopt;
    }
    // A sequence cut off at the end of the text counts as malformed, and the loop below can index
    // up to `count`.
    if (text.size() < count) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < count; ++i) {
        const auto next = static_cast<std::uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        // For C3 A1 the lead leaves 3, and 3 shifted by six bits joined with 0x21 gives U+00E1.
        cp = (cp << 6) | (next & 0x3F);
    }
    // C0 80 decodes to 0, below its minimum of 0x80, and is refused; so are surrogates and values
    // past the end of Unicode.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    length = count;
    return cp;
}

} // namespace zv::host
