/*
 * Joins four options into one numbered line, and finds text inside an option that would read as
 * another number.
 */
#include "questions/options_line.hpp"

namespace zv::questions {

namespace {

constexpr std::string_view option_gap = "   ";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

OptionsLine compose_options_line(const std::array<std::string, 4>& options) {
    OptionsLine line;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (i > 0) {
            line.text += option_gap;
        }
        line.text += static_cast<char>('1' + i);
        line.text += '.';
        const std::string& option = options[i];
        // "1994" becomes "1. 1994"; joined directly, "1.1994" would read as a decimal.
        if (!option.empty() && (is_digit(option.front()) || option.front() == '.')) {
            line.text += ' ';
        }
        // Taken after the number and any added blank, so it points at the option's own first
        // character.
        line.starts[i] = line.text.size();
        line.text += option;
    }
    return line;
}

// "Parte 2. Fin" gives true with `at` 6; "2.5" gives false and leaves `at` unchanged.
bool holds_option_number(std::string_view text, std::size_t& at) {
    // The options line puts a blank before the text, so its start counts as after a blank.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const bool after_blank = i == 0 || text[i - 1] == ' ';
        const bool number = text[i] >= '1' && text[i] <= '9' && text[i + 1] == '.';
        const bool followed = i + 2 < text.size() && (is_digit(text[i + 2]) || text[i + 2] == '.');
        if (after_blank && number && !followed) {
            at = i;
            return true;
        }
    }
    return false;
}

} // namespace zv::questions
