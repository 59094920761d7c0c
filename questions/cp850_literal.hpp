// Compile-time conversion of the bank's UTF-8 source text to code page 850 bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace zv::questions {

// The code page 850 byte of a character the quiz texts may use: printable ASCII and
// é á í ó ú ñ ¿ ´ °. -1 for any other character.
constexpr int quiz_cp850_byte(char32_t code_point) {
    if (code_point >= 0x20 && code_point < 0x7F) {
        return static_cast<int>(code_point);
    }
    switch (code_point) {
    case U'é':
        return 0x82;
    case U'á':
        return 0xA0;
    case U'í':
        return 0xA1;
    case U'ó':
        return 0xA2;
    case U'ú':
        return 0xA3;
    case U'ñ':
        return 0xA4;
    case U'¿':
        return 0xA8;
    case U'´':
        return 0xEF;
    case U'°':
        return 0xF8;
    default:
        return -1;
    }
}

// A UTF-8 string literal converted to code page 850 while compiling. A character outside
// the quiz set, or malformed UTF-8, stops the compilation.
template <std::size_t N>
struct Cp850Literal {
    char bytes[N]{};
    std::size_t size = 0;

    consteval Cp850Literal(const char (&utf8)[N]) {
        std::size_t in = 0;
        while (in + 1 < N) {
            const auto lead = static_cast<unsigned char>(utf8[in]);
            char32_t code_point = lead;
            if (lead >= 0x80) {
                // The quiz set lies in U+0080..U+07FF: two-byte sequences only.
                if ((lead & 0xE0) != 0xC0 || in + 2 >= N) {
                    throw "malformed or unsupported UTF-8 in a quiz text";
                }
                const auto next = static_cast<unsigned char>(utf8[in + 1]);
                if ((next & 0xC0) != 0x80) {
                    throw "malformed UTF-8 in a quiz text";
                }
                code_point = (static_cast<char32_t>(lead & 0x1F) << 6) | (next & 0x3F);
                ++in;
            }
            ++in;
            const int byte = quiz_cp850_byte(code_point);
            if (byte < 0) {
                throw "character outside the quiz character set";
            }
            bytes[size++] = static_cast<char>(byte);
        }
    }

    constexpr std::string_view view() const { return {bytes, size}; }
};

namespace cp850_literals {

// "¿Quién?"_cp850: the code page 850 bytes of the literal, stored in static memory.
template <Cp850Literal text>
consteval std::string_view operator""_cp850() {
    return text.view();
}

} // namespace cp850_literals

} // namespace zv::questions
