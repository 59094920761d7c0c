// Whether a picture on the screen is the game's 640 x 480 picture scaled sharp: every screen
// pixel whose centre is a whole screen pixel or more from the edges of its source pixel has that
// pixel's colour; one nearer an edge is a mix of the source pixels at that edge; and one whose
// centre is within a quarter pixel of an edge between two colours is a mix, as nearest
// neighbour would give either colour and so uneven columns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zv::testing {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // 3 bytes a pixel, row by row

    const std::uint8_t* at(int x, int y) const {
        return &rgb[3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x))];
    }
};

// Reads a PNG of any kind as RGB; empty on failure.
RgbImage read_png(const std::string& path);

struct SharpCheck {
    long pixels = 0;
    long wrong = 0;
    long mixed = 0;    // pixels that are a mix of two or more source colours
    std::string first; // the first wrong pixel, said in words
};

// Checks the rectangle (x, y, width, height) of `shown` against `source`, 640 x 480.
SharpCheck check_sharp_picture(const RgbImage& shown, int x, int y, int width, int height,
                               const RgbImage& source);

} // namespace zv::testing
