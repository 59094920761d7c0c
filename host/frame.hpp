// What the console hands a host to show: the picture and, for hosts that report it, the text
// grid as printed and the text cursor.
#pragma once

#include <array>
#include <cstdint>

namespace zv::host {

struct Frame {
    static constexpr int width = 640;
    static constexpr int height = 480;
    static constexpr int columns = 80;
    static constexpr int rows = 30;

    // Colour numbers 0 to 15, row by row from the top left.
    std::array<std::uint8_t, width * height> pixels{};
    // The code page 850 character last printed in each cell (blank after a clear or a scroll),
    // row by row. Drawings and the line editor's block cursor do not touch it.
    std::array<std::uint8_t, columns * rows> text{};
    int cursor_row = 1;    // 1 to 30
    int cursor_column = 1; // 1 to 80
    // Bumped on every change of the picture, so that a host presents only new pictures.
    std::uint64_t generation = 0;

    std::uint8_t& pixel(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
    std::uint8_t pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * width + x)];
    }
    std::uint8_t& cell(int row, int column) {
        return text[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
    }
    std::uint8_t cell(int row, int column) const {
        return text[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
    }
};

} // namespace zv::host
