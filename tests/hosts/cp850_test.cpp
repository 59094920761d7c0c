/*
 * Checks the conversions between code page 850 bytes, Unicode characters and UTF-8 text, both by
 * round trip and against fixed pairs, with an empty optional expected for what cannot be
 * converted.
 */
#include "host/cp850.hpp"

#include <gtest/gtest.h>

namespace zv::host {
namespace {

TEST(Cp850, EveryPrintableByteRoundTrips) {
    // The counter is an int because a std::uint8_t would wrap from 0xFF to 0 and never reach
    // 0x100.
    for (int b = 0x20; b < 0x100; ++b) {
        if (b == 0x7F) {
            continue;
        }
        const auto back = unicode_to_cp850(cp850_to_unicode(static_cast<std::uint8_t>(b)));
        ASSERT_TRUE(back.has_value()) << b;
        EXPECT_EQ(*back, b);
    }
}

TEST(Cp850, GameCharacters) {
    struct Case {
        char32_t unicode;
        std::uint8_t byte;
    };
    for (const Case c : {Case{U'é', 0x82}, Case{U'á', 0xA0}, Case{U'í', 0xA1}, Case{U'ó', 0xA2},
                         Case{U'ú', 0xA3}, Case{U'ñ', 0xA4}, Case{U'¿', 0xA8}, Case{U'´', 0xEF},
                         Case{U'°', 0xF8}, Case{U'Í', 0xD6}, Case{U'¡', 0xAD}}) {
        EXPECT_EQ(unicode_to_cp850(c.unicode), c.byte);
    }
    EXPECT_FALSE(unicode_to_cp850(U'€').has_value());
    EXPECT_FALSE(unicode_to_cp850(U'\n').has_value());
}

TEST(Cp850, Utf8) {
    EXPECT_EQ(cp850_to_utf8("\xA8QU\xD6?"), "¿QUÍ?");
    std::size_t length = 0;
    EXPECT_EQ(decode_utf8("ñx", length), U'ñ');
    EXPECT_EQ(length, 2u);
    // Malformed input: a lead byte without its continuation byte, then NUL in an overlong two-byte
    // form.
    EXPECT_FALSE(decode_utf8("\xC3", length).has_value());
    EXPECT_FALSE(decode_utf8("\xC0\x80", length).has_value());
}

} // namespace
} // namespace zv::host
