/*
 * Folds the title byte by byte into capital letters and digits; anything that yields none becomes
 * a pending gap, written as a hyphen once another letter follows. The cut to length and the
 * fallback name come afterwards, so both work on plain ASCII.
 */
#include "questions/records_file_name.hpp"

#include "host/cp850.hpp"

#include <array>

namespace zv::questions {

namespace {

// The accented Latin letters of code page 850 and the capital ASCII letters that stand for each.
struct Plain {
    std::u32string_view accented;
    std::string_view letters;
};
constexpr std::array<Plain, 13> plain_letters = {{
    {U"ÀÁÂÃÄÅàáâãäåª", "A"},
    {U"Ææ", "AE"},
    {U"Çç", "C"},
    {U"Ðð", "D"},
    {U"ÈÉÊËèéêë", "E"},
    {U"ƒ", "F"},
    {U"ÌÍÎÏìíîïı", "I"},
    {U"Ññ", "N"},
    {U"ÒÓÔÕÖØòóôõöøº", "O"},
    {U"ß", "SS"},
    {U"Þþ", "TH"},
    {U"ÙÚÛÜùúûü", "U"},
    {U"Ýýÿ", "Y"},
}};

// The letters of an accented Latin letter without its accent, or "" for any other character.
std::string_view accented_letter(char32_t c) {
    for (const Plain& plain : plain_letters) {
        if (plain.accented.find(c) != std::u32string_view::npos) {
            return plain.letters;
        }
    }
    return "";
}

} // namespace

std::string own_records_file_name(std::string_view title) {
    std::string name;
    bool gap = false;
    for (const char byte : title) {
        std::string letters;
        if (byte >= 'a' && byte <= 'z') {
            letters = static_cast<char>(byte - 'a' + 'A');
        } else if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) {
            letters = byte;
        } else {
            // The cast gives the code page position, 128 to 255, even where char is signed and
            // such a byte is negative.
            letters = accented_letter(host::cp850_to_unicode(static_cast<std::uint8_t>(byte)));
        }
        if (letters.empty()) {
            // Still false while the name is empty, so leading marks leave no hyphen; "--Uno,
            // Dos!" gives UNO-DOS.
            gap = !name.empty();
            continue;
        }
        if (gap) {
            name += '-';
            gap = false;
        }
        name += letters;
    }
    // The cut can fall just after a hyphen, which is then dropped.
    if (name.size() > longest_records_name_title) {
        name.resize(longest_records_name_title);
        while (!name.empty() && name.back() == '-') {
            name.pop_back();
        }
    }
    // Reached when the title is empty or has no letter or digit.
    if (name.empty()) {
        name = "BANCO";
    }
    return "RECORDS-" + name + ".TXT";
}

} // namespace zv::questions
