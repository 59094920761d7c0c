/*
 * Scales the 16-colour picture to screen size one row at a time. set_size() works out which two
 * source pixels each screen column and row mixes; row() then gets source rows scaled across from
 * source_row() and blends them downwards. Neighbouring screen rows often share source rows, so the
 * last two are kept between calls until forget_rows() drops them.
 */
#include "host/sdl/sharp_scaling.hpp"

#include <algorithm>

namespace zv::host {

std::vector<SharpSample> sharp_samples(int source_size, int whole_scale, int size) {
    // The nearest-neighbour step makes `between` pixels; screen pixel i samples them at
    // (i + 1/2) * between / size - 1/2, kept in whole numbers as num / den.
    const std::int64_t between = std::int64_t{source_size} * whole_scale;
    const std::int64_t den = 2 * std::int64_t{size};
    std::vector<SharpSample> samples(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        // With source_size 640, whole_scale 2 and size 1440, between is 1280 and den 2880. Pixel 2
        // gives num 4960, so at is 1 and rest 2080: first 0, second 1, weight 185. Pixel 0 would
        // give -160 and is held at 0.
        const std::int64_t num = std::max<std::int64_t>(0, (2 * i + 1) * between - size);
        const std::int64_t at = std::min(num / den, between - 1);
        // The last in-between pixel has no neighbour after it, so its rest is dropped.
        const std::int64_t rest = at == between - 1 ? 0 : num % den;
        SharpSample& s = samples[static_cast<std::size_t>(i)];
        s.first = static_cast<int>(at / whole_scale);
        s.second = static_cast<int>(std::min(at + 1, between - 1) / whole_scale);
        s.weight = s.first == s.second ? 0 : static_cast<int>((rest * 256 + den / 2) / den);
    }
    return samples;
}

std::uint32_t blend_colours(std::uint32_t a, std::uint32_t b, int weight) {
    // Two channels at a time, each in 16 bits of room.
    const auto w = static_cast<std::uint32_t>(weight);
    // The two weights add up to 256, so a channel's sum is at most 255 * 256 + 128 = 65408 and
    // cannot carry into the next channel.
    const std::uint32_t v = 256 - w;
    const std::uint32_t even =
        (((a & 0x00FF00FFU) * v + (b & 0x00FF00FFU) * w + 0x00800080U) >> 8) & 0x00FF00FFU;
    const std::uint32_t odd =
        (((a >> 8) & 0x00FF00FFU) * v + ((b >> 8) & 0x00FF00FFU) * w + 0x00800080U) & 0xFF00FF00U;
    return even | odd;
}

void SharpScaler::set_size(int whole_scale, int width, int height) {
    // An unchanged size keeps the rows already built, so a new frame or new colours need
    // forget_rows() as well.
    if (static_cast<int>(columns_.size()) == width && static_cast<int>(rows_.size()) == height &&
        scale_ == whole_scale) {
        return;
    }
    scale_ = whole_scale;
    columns_ = sharp_samples(Frame::width, whole_scale, width);
    rows_ = sharp_samples(Frame::height, whole_scale, height);
    for (auto& buffer : across_) {
        buffer.resize(static_cast<std::size_t>(width));
    }
    mixed_.resize(static_cast<std::size_t>(width));
    forget_rows();
}

const std::uint32_t* SharpScaler::source_row(const Frame& frame,
                                             const std::array<std::uint32_t, 16>& colours,
                                             int source_y) {
    // A hit also marks the other buffer for the next build, so row() can still read its first row
    // after fetching the second.
    for (std::size_t b = 0; b < 2; ++b) {
        if (built_[b] == source_y) {
            next_buffer_ = static_cast<int>(1 - b); // the other one is the older
            return across_[b].data();
        }
    }
    const auto b = static_cast<std::size_t>(next_buffer_);
    next_buffer_ = 1 - next_buffer_;
    const std::uint8_t* src = &frame.pixels[static_cast<std::size_t>(source_y * Frame::width)];
    std::uint32_t* out = across_[b].data();
    for (const SharpSample& s : columns_) {
        const std::uint32_t first = colours[src[s.first] & 15];
        *out++ =
            s.weight == 0 ? first : blend_colours(first, colours[src[s.second] & 15], s.weight);
    }
    built_[b] = source_y;
    return across_[b].data();
}

const std::uint32_t* SharpScaler::row(const Frame& frame,
                                      const std::array<std::uint32_t, 16>& colours, int y) {
    const SharpSample& s = rows_[static_cast<std::size_t>(y)];
    const std::uint32_t* first = source_row(frame, colours, s.first);
    if (s.weight == 0) {
        return first;
    }
    const std::uint32_t* second = source_row(frame, colours, s.second);
    for (std::size_t x = 0; x < mixed_.size(); ++x) {
        mixed_[x] = blend_colours(first[x], second[x], s.weight);
    }
    return mixed_.data();
}

} // namespace zv::host
