// A picture kept as a list of lines and boxes, as the start-up sequence and the title screen
// draw theirs.
#pragma once

#include "console/console.hpp"

namespace zv::game {

enum class Shape { line, box, filled_box };

struct Drawing {
    Shape shape;
    int x1, y1, x2, y2;
};

inline void draw(console::Console& console, const Drawing& d, int colour) {
    switch (d.shape) {
    case Shape::line:
        console.line(d.x1, d.y1, d.x2, d.y2, colour);
        break;
    case Shape::box:
        console.box(d.x1, d.y1, d.x2, d.y2, colour);
        break;
    case Shape::filled_box:
        console.filled_box(d.x1, d.y1, d.x2, d.y2, colour);
        break;
    }
}

} // namespace zv::game
