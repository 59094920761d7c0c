// The four options of a record as one options line, in the form of the original's lines:
// "1.Uno   2.Dos   3.Tres   4.Cuatro". A text that begins with a digit or a full stop is set
// off by a blank ("1. 1994"), so that its number still reads as a number, for the eye and for
// speech.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zv::questions {

// What the options line may take: the rows the original's options lines may use, rows 7 and 8.
inline constexpr std::size_t longest_options_line = 160;

struct OptionsLine {
    std::string text;                    // code page 850
    std::array<std::size_t, 4> starts{}; // where each option's text begins in it
};

// `options` in code page 850, without their numbers.
OptionsLine compose_options_line(const std::array<std::string, 4>& options);

// True when `text` holds what reads as the number of an option (a digit 1 to 9 and a full stop
// at its start or after a blank, not followed by a digit or another full stop); `at` gets its
// place.
bool holds_option_number(std::string_view text, std::size_t& at);

} // namespace zv::questions
