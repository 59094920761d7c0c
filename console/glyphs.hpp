// The 8 × 16 pixel glyphs of the 256 code page 850 characters. Row 0 is the top; bit 7 of a row
// byte is the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace zv::console {

using Glyph = std::array<std::uint8_t, 16>;

const Glyph& glyph(std::uint8_t code);

} // namespace zv::console
