// Text rows of the game's screens as frame_row() gives them (code page 850, trailing blanks
// trimmed), shared by the tests that recognise a screen.
#pragma once

#include <string_view>

namespace zv::testing {

// Row 2 of every title screen.
inline constexpr std::string_view title_row = "                         \xA8ZELVORANTIQUEMBRASOL?";
// Row 6 of the replay prompt.
inline constexpr std::string_view replay_row =
    "                      SI DESEAS VOLVER A JUGAR PULSA c";
// How row 8 of the score line begins; the score follows.
inline constexpr std::string_view score_prefix = "  HAS LOGRADO :";

} // namespace zv::testing
