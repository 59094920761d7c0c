// The colour numbers of the standard 16-colour palette that the game draws with.
#pragma once

namespace zv::game::colour {

inline constexpr int blue = 1;
inline constexpr int green = 2;
inline constexpr int cyan = 3;
inline constexpr int red = 4;
inline constexpr int brown = 6;
inline constexpr int yellow = 14;

} // namespace zv::game::colour
