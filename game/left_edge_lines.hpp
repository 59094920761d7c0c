// The three green lines at the left screen edge drawn after each block of end-of-game text.
#pragma once

#include "console/console.hpp"
#include "game/colours.hpp"

namespace zv::game {

inline void draw_left_edge_lines(console::Console& console, int bottom = 400) {
    console.line(0, 0, 0, bottom, colour::green);
    console.line(1, 1, 1, bottom, colour::green);
    console.line(2, 2, 2, bottom, colour::green);
}

} // namespace zv::game
