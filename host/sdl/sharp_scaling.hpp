// Sharp scaling of the picture: nearest neighbour up to a whole factor, then linear filtering
// to the final size. Each source pixel becomes a block of whole screen pixels of its own colour;
// only the screen pixels at a block's edge blend it with its neighbour. Colours are 32 bits with
// four 8-bit channels, in any order.
#pragma once

#include "host/frame.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace zv::host {

// Where one screen pixel of an axis takes its colour: source pixels `first` and `second`, the
// second weighing `weight` of 256 (0 where the pixel lies inside one source pixel).
struct SharpSample {
    int first = 0;
    int second = 0;
    int weight = 0;
};

// The samples of an axis of `source_size` pixels drawn at `size` pixels, at least
// whole_scale * source_size, the nearest-neighbour step being `whole_scale`.
std::vector<SharpSample> sharp_samples(int source_size, int whole_scale, int size);

// a and b mixed, b weighing `weight` of 256, channel by channel.
std::uint32_t blend_colours(std::uint32_t a, std::uint32_t b, int weight);

// The picture scaled to one size, row by row.
class SharpScaler {
public:
    // The size to draw at; whole_scale * 640 x 480 fits in it.
    void set_size(int whole_scale, int width, int height);

    // Row y of `frame` scaled, `width` colours from `colours` (a colour for each number). A row
    // stays valid until the next call.
    const std::uint32_t* row(const Frame& frame, const std::array<std::uint32_t, 16>& colours,
                             int y);

    // The rows built from the last frame are not used again.
    void forget_rows() { built_[0] = built_[1] = -1; }

private:
    // Source row `source_y` scaled across, into one of the two row buffers.
    const std::uint32_t* source_row(const Frame& frame,
                                    const std::array<std::uint32_t, 16>& colours, int source_y);

    int scale_ = 0;
    std::vector<SharpSample> columns_;
    std::vector<SharpSample> rows_;
    // The last two source rows scaled across, which they are, and the one to build into next
    // (the one used less recently).
    std::array<std::vector<std::uint32_t>, 2> across_;
    std::array<int, 2> built_{-1, -1};
    int next_buffer_ = 0;
    std::vector<std::uint32_t> mixed_;
};

} // namespace zv::host
