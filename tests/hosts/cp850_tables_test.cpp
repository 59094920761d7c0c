// The program holds code page 850 in more than one place: the host's mapping (host/cp850.cpp),
// the compile-time conversion of the built-in questions (questions/cp850_literal.hpp) and the
// names of the glyph table's characters, written by tools/make_glyph_table.py from the host's
// mapping. They must agree, byte for byte.
#include "host/cp850.hpp"
#include "questions/cp850_literal.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace zv {
namespace {

using namespace questions::cp850_literals;

TEST(Cp850Tables, EveryQuizCharacterHasTheHostsByte) {
    int quiz_characters = 0;
    for (char32_t code_point = 0; code_point < 0x110000; ++code_point) {
        const int quiz = questions::quiz_cp850_byte(code_point);
        if (quiz < 0) {
            continue;
        }
        ++quiz_characters;
        const auto host_byte = host::unicode_to_cp850(code_point);
        ASSERT_TRUE(host_byte.has_value()) << std::hex << static_cast<unsigned>(code_point);
        EXPECT_EQ(quiz, *host_byte) << std::hex << static_cast<unsigned>(code_point);
        EXPECT_EQ(host::cp850_to_unicode(static_cast<std::uint8_t>(quiz)), code_point);
    }
    EXPECT_EQ(quiz_characters, 95 + 9); // printable ASCII and é á í ó ú ñ ¿ ´ °
}

TEST(Cp850Tables, AQuizLiteralIsTheHostsBytes) {
    constexpr std::string_view quiz = "¿Quién dirigió X? ´ ° á í ó ú ñ"_cp850;
    EXPECT_EQ(host::cp850_to_utf8(quiz), "¿Quién dirigió X? ´ ° á í ó ú ñ");
}

TEST(Cp850Tables, TheGlyphTableNamesTheHostsCharacters) {
    std::ifstream file(ZV_GLYPH_TABLE);
    ASSERT_TRUE(file) << ZV_GLYPH_TABLE;
    std::stringstream text;
    text << file.rdbuf();
    const std::string source = text.str();
    // Each glyph's comment: "// 0xB0 U+2591 ░ LIGHT SHADE" (0x00 and 0xFF are "blank").
    const std::regex comment(R"(// 0x([0-9A-F]{2}) (U\+([0-9A-F]{4,6})|blank))");
    int named = 0;
    int next_byte = 0;
    for (auto match = std::sregex_iterator(source.begin(), source.end(), comment);
         match != std::sregex_iterator(); ++match) {
        const auto byte = static_cast<std::uint8_t>(std::stoi((*match)[1].str(), nullptr, 16));
        EXPECT_EQ(byte, next_byte) << "the glyphs are in the order of their bytes";
        ++next_byte;
        if ((*match)[3].matched) {
            ++named;
            EXPECT_EQ(static_cast<unsigned long>(host::cp850_to_unicode(byte)),
                      std::stoul((*match)[3].str(), nullptr, 16))
                << "byte 0x" << std::hex << int{byte}
                << ": regenerate the glyphs with tools/make_glyph_table.py";
        }
    }
    EXPECT_EQ(next_byte, 256);
    EXPECT_EQ(named, 254);
}

} // namespace
} // namespace zv
