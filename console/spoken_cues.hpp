// The cues said to the ear alone, never printed: what an erase at the name prompt took, and
// that a key is wanted where the screen does not say so. Spanish, in code page 850.
#pragma once

#include "console/line_editor.hpp"

#include <string>
#include <string_view>

namespace zv::console {

// Said at a key read whose screen asks for nothing.
inline constexpr std::string_view key_wanted_cue = "Pulsa una tecla";

// What an erase took, in words: "borrada la \x82" (é) for a letter, "borrado el 3" for a digit,
// "borrado el espacio" for a blank, "borrado el signo ," for any other character, "borrado el
// nombre" for the whole line.
std::string erased_cue(std::string_view erased, LineEdit edit);

} // namespace zv::console
