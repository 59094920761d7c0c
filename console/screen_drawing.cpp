#include "console/screen.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zv::console {

namespace {
std::uint8_t colour_of(int value) {
    return static_cast<std::uint8_t>(value & 0x0F);
}
} // namespace

void Screen::plot(int x, int y, std::uint8_t colour) {
    if (x >= 0 && x < width && y >= 0 && y < height) {
        dirty_.mark(y, x, x);
        frame_.pixel(x, y) = colour;
    }
}

bool Screen::fill_clipped(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), width - 1);
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), height - 1);
    if (left > right || top > bottom) {
        return false;
    }
    for (int y = top; y <= bottom; ++y) {
        dirty_.mark(y, left, right);
        std::memset(&frame_.pixel(left, y), colour, static_cast<std::size_t>(right - left + 1));
    }
    return true;
}

void Screen::line(int x1, int y1, int x2, int y2, int colour) {
    // Bresenham from the first point to the second, both included; the points of the whole line
    // that lie on the screen are set.
    const std::uint8_t c = colour_of(colour);
    if (y1 == y2 || x1 == x2) {
        // The frames are made of these: the same pixels, set a row or a column at a time.
        fill_clipped(x1, y1, x2, y2, c);
        changed();
        return;
    }
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
        plot(x, y, c);
        if (x == x2 && y == y2) {
            break;
        }
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y += sy;
        }
    }
    changed();
}

void Screen::box(int x1, int y1, int x2, int y2, int colour) {
    line(x1, y1, x2, y1, colour);
    line(x2, y1, x2, y2, colour);
    line(x2, y2, x1, y2, colour);
    line(x1, y2, x1, y1, colour);
}

void Screen::filled_box(int x1, int y1, int x2, int y2, int colour) {
    if (fill_clipped(x1, y1, x2, y2, colour_of(colour))) {
        changed();
    }
}

void Screen::circle(int cx, int cy, int radius, int colour) {
    // Midpoint circle: the eight symmetric points of every step of one octant.
    const std::uint8_t c = colour_of(colour);
    if (radius < 0) {
        return;
    }
    int x = radius;
    int y = 0;
    int error = 1 - radius;
    while (x >= y) {
        plot(cx + x, cy + y, c);
        plot(cx + y, cy + x, c);
        plot(cx - y, cy + x, c);
        plot(cx - x, cy + y, c);
        plot(cx - x, cy - y, c);
        plot(cx - y, cy - x, c);
        plot(cx + y, cy - x, c);
        plot(cx + x, cy - y, c);
        ++y;
        if (error < 0) {
            error += 2 * y + 1;
        } else {
            --x;
            error += 2 * (y - x) + 1;
        }
    }
    changed();
}

} // namespace zv::console
