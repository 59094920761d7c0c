/*
 * Maps each screen pixel of a rectangle back to the source picture, one axis at a time, and judges
 * its colour by where it falls. Away from inner edges on both axes the source colour must match
 * exactly. Near an edge the colour must lie between the two source pixels there, or the four at a
 * corner. The result gathers the counts and a description of the first wrong pixel, while PNG
 * reading only supplies the pictures.
 */
#include "tests/support/sharp_picture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <png.h>
#include <sstream>

namespace zv::testing {
namespace {

// Where a screen pixel's centre falls along one axis of `source_size` source pixels drawn at
// `size` screen pixels: its source pixel and, when an inner edge is less than a screen pixel
// away, the source pixel across that edge and the distance in screen pixels.
struct AxisPlace {
    int pixel = 0;
    int across = -1; // -1: no edge near
    double distance = 0;
};

// Maps the centre back to source units and measures edges in screen pixels. With 640 source pixels
// drawn at 1280 the scale is 2: screen pixel 0 has u = 0.25 and its edge 1.5 away, so no
// neighbour; screen pixel 1 has u = 0.75, its edge 0.5 away and source pixel 1 across.
AxisPlace place(int screen, int size, int source_size) {
    const double scale = static_cast<double>(size) / source_size;
    const double u = (screen + 0.5) / scale;
    AxisPlace p;
    p.pixel = std::min(source_size - 1, static_cast<int>(std::floor(u)));
    // The outer edges of the picture are no edges between source pixels.
    const double to_low = p.pixel > 0 ? (u - p.pixel) * scale : 1e9;
    const double to_high = p.pixel < source_size - 1 ? (p.pixel + 1 - u) * scale : 1e9;
    // 1e9 stands for a missing edge and loses to a real distance, so `across` never leaves the
    // picture.
    p.distance = std::min(to_low, to_high);
    if (p.distance < 1) {
        p.across = to_low <= to_high ? p.pixel - 1 : p.pixel + 1;
    }
    return p;
}

bool same(const std::uint8_t* a, const std::uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

std::string colour(const std::uint8_t* c) {
    // Exactly "#RRGGBB" and its terminating zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c[0], c[1], c[2]);
    return text;
}

} // namespace

RgbImage read_png(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    RgbImage out;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return out;
    }
    // Must be set before PNG_IMAGE_SIZE, which counts bytes by this format; libpng then converts
    // whatever the file holds.
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        // A fresh image drops the size already filled in, so width 0 marks this failure too.
        return RgbImage{};
    }
    return out;
}

// at() checks no bounds: the rectangle must lie inside `shown`, and `source` must not be empty.
SharpCheck check_sharp_picture(const RgbImage& shown, int x, int y, int width, int height,
                               const RgbImage& source) {
    SharpCheck check;
    std::vector<AxisPlace> columns;
    for (int i = 0; i < width; ++i) {
        columns.push_back(place(i, width, source.width));
    }
    for (int j = 0; j < height; ++j) {
        const AxisPlace row = place(j, height, source.height);
        for (int i = 0; i < width; ++i) {
            const AxisPlace& column = columns[static_cast<std::size_t>(i)];
            const std::uint8_t* got = shown.at(x + i, y + j);
            const std::uint8_t* own = source.at(column.pixel, row.pixel);
            ++check.pixels;
            std::string problem;
            if (column.across < 0 && row.across < 0) {
                if (!same(got, own)) {
                    problem = "is not its source pixel's " + colour(own);
                }
            } else {
                // A mix: each channel between the lowest and highest of the source pixels near.
                const std::array<int, 2> xs{column.pixel,
                                            column.across < 0 ? column.pixel : column.across};
                // Without an edge on an axis the pixel stands twice, so the loops below need no
                // special case and see one, two or four different pixels.
                const std::array<int, 2> ys{row.pixel, row.across < 0 ? row.pixel : row.across};
                bool inside = true;
                bool one_of_them = false;
                for (int c = 0; c < 3; ++c) {
                    int low = 255;
                    int high = 0;
                    for (int sx : xs) {
                        for (int sy : ys) {
                            low = std::min<int>(low, source.at(sx, sy)[c]);
                            high = std::max<int>(high, source.at(sx, sy)[c]);
                        }
                    }
                    inside = inside && got[c] >= low && got[c] <= high;
                }
                for (int sx : xs) {
                    for (int sy : ys) {
                        one_of_them = one_of_them || same(got, source.at(sx, sy));
                    }
                }
                // Between 00 and AA in every channel, 55 counts as mixed; AA is within range but
                // is a source colour, so it is not counted.
                if (!inside) {
                    problem = "is no mix of the source pixels at its edge";
                } else if (!one_of_them) {
                    ++check.mixed;
                }
                // Nearly on an edge between two colours, away from the other axis' edges:
                // nearest neighbour would give one of them whole.
                for (const bool across_columns : {true, false}) {
                    const AxisPlace& on = across_columns ? column : row;
                    const AxisPlace& other = across_columns ? row : column;
                    // A centre 0.2 from the edge has 0.3 of its pixel's width on the far side, so
                    // both colours should show.
                    if (on.across < 0 || other.across >= 0 || on.distance >= 0.25) {
                        continue;
                    }
                    const std::uint8_t* neighbour = across_columns
                                                        ? source.at(column.across, row.pixel)
                                                        : source.at(column.pixel, row.across);
                    // Equal neighbours need no visible mix. A colour out of range equals neither,
                    // so this never replaces the message set above.
                    if (!same(own, neighbour) && (same(got, own) || same(got, neighbour))) {
                        problem = "lies on an edge between " + colour(own) + " and " +
                                  colour(neighbour) + " and is not a mix of them";
                    }
                }
            }
            if (!problem.empty()) {
                // Counts every wrong pixel but words only the first, in row order.
                if (check.wrong++ == 0) {
                    std::ostringstream text;
                    text << "screen pixel " << x + i << "," << y + j << " (source " << column.pixel
                         << "," << row.pixel << ") is " << colour(got) << ": " << problem;
                    check.first = text.str();
                }
            }
        }
    }
    return check;
}

} // namespace zv::testing
