// make_icons: the desktop icons, made from the game's own logo (the film camera on its stand).
// The start-up sequence draws the logo on a console screen exactly as the game does; the camera
// is cropped onto a square with a margin and scaled down to each icon size with a box filter,
// blue with a white rim round every stroke on a transparent background, as RGBA PNGs. The rim
// keeps the dark blue logo visible on a dark panel; on a light one it melts into the panel.
//
// Usage: make_icons OUTPUT_DIR   writes OUTPUT_DIR/NxN.png for every size.
#include "console/console.hpp"
#include "game/game_state.hpp"
#include "game/stages.hpp"
#include "host/palette.hpp"
#include "host/scripted/scripted_host.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <png.h>
#include <string>
#include <vector>

namespace {

using zv::host::Frame;

constexpr std::array<int, 7> icon_sizes = {16, 24, 32, 48, 64, 128, 256};
// Empty border round the camera, as a share of its larger extent: wide enough for the rim on the
// smallest icon.
constexpr double margin_share = 0.125;
// Stroke width in icon pixels: the game's one-pixel lines would vanish when scaled down, so
// they are widened to at least one icon pixel, and to size / 64 on the large icons.
double stroke_width(int size) {
    return std::max(1.0, size / 64.0);
}
// Width of the white rim on each side of a stroke, in icon pixels.
double rim_width(int size) {
    return std::max(1.0, size / 80.0);
}
constexpr zv::host::Rgb rim_colour = zv::host::palette[15];
// The strokes' coverage is raised by this factor before it is laid over the rim: a thin line
// that the box filter spreads over two pixels would otherwise turn pale blue on white.
constexpr double stroke_gain = 1.6;

// A square of the screen, true where the logo has a pixel.
struct Mask {
    int side = 0;
    std::vector<char> set;
    bool at(int x, int y) const { return set[static_cast<std::size_t>(y * side + x)] != 0; }
};

// The first screen of a game before the title is printed: the logo alone.
Frame draw_logo() {
    zv::host::ScriptedHost host({}, {}, nullptr);
    zv::console::Console console(host);
    zv::game::GameState state;
    zv::game::startup_sequence(state, console);
    return console.screen().frame();
}

// The logo's bounding box, centred on a square with a margin round it.
Mask crop_logo(const Frame& frame) {
    int left = Frame::width, right = -1, top = Frame::height, bottom = -1;
    for (int y = 0; y < Frame::height; ++y) {
        for (int x = 0; x < Frame::width; ++x) {
            if (frame.pixel(x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    const int extent = std::max(right - left + 1, bottom - top + 1);
    const int margin = static_cast<int>(std::ceil(extent * margin_share));
    Mask mask;
    mask.side = extent + 2 * margin;
    mask.set.assign(static_cast<std::size_t>(mask.side * mask.side), 0);
    const int x0 = left - (mask.side - (right - left + 1)) / 2;
    const int y0 = top - (mask.side - (bottom - top + 1)) / 2;
    for (int y = 0; y < mask.side; ++y) {
        for (int x = 0; x < mask.side; ++x) {
            const int sx = x0 + x, sy = y0 + y;
            if (sx >= 0 && sx < Frame::width && sy >= 0 && sy < Frame::height &&
                frame.pixel(sx, sy) != 0) {
                mask.set[static_cast<std::size_t>(y * mask.side + x)] = 1;
            }
        }
    }
    return mask;
}

// Widens every stroke by a disc of the given radius, in screen pixels.
Mask dilate(const Mask& mask, double radius) {
    const int reach = static_cast<int>(std::floor(radius));
    if (reach < 1) {
        return mask;
    }
    Mask wide = mask;
    for (int y = 0; y < mask.side; ++y) {
        for (int x = 0; x < mask.side; ++x) {
            if (!mask.at(x, y)) {
                continue;
            }
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int wx = x + dx, wy = y + dy;
                    if (dx * dx + dy * dy <= radius * radius && wx >= 0 && wx < mask.side &&
                        wy >= 0 && wy < mask.side) {
                        wide.set[static_cast<std::size_t>(wy * mask.side + wx)] = 1;
                    }
                }
            }
        }
    }
    return wide;
}

// Box filter: each icon pixel's coverage is the share of its area that the strokes cover.
std::vector<double> box_filter(const Mask& mask, int size) {
    const double scale = static_cast<double>(mask.side) / size;
    std::vector<double> coverage(static_cast<std::size_t>(size * size), 0.0);
    for (int y = 0; y < size; ++y) {
        const double top = y * scale, bottom = (y + 1) * scale;
        for (int x = 0; x < size; ++x) {
            const double left = x * scale, right = (x + 1) * scale;
            double covered = 0;
            for (int sy = static_cast<int>(top); sy < std::ceil(bottom) && sy < mask.side; ++sy) {
                const double h = std::min<double>(bottom, sy + 1) - std::max<double>(top, sy);
                for (int sx = static_cast<int>(left); sx < std::ceil(right) && sx < mask.side;
                     ++sx) {
                    if (mask.at(sx, sy)) {
                        covered +=
                            h * (std::min<double>(right, sx + 1) - std::max<double>(left, sx));
                    }
                }
            }
            coverage[static_cast<std::size_t>(y * size + x)] = covered / (scale * scale);
        }
    }
    return coverage;
}

// One channel of the logo's colour laid over the rim's, by the logo's coverage.
png_byte over_rim(std::uint8_t logo, std::uint8_t rim, double logo_alpha, double alpha) {
    return static_cast<png_byte>(
        std::lround((logo * logo_alpha + rim * (alpha - logo_alpha)) / std::max(alpha, 1e-9)));
}

// Writes the strokes' coverage in the logo's colour over the rim's coverage in the rim's colour
// (the rim covers the strokes and a band round them) as an RGBA PNG.
bool write_icon(const std::vector<double>& strokes, const std::vector<double>& rim, int size,
                const std::filesystem::path& path, zv::host::Rgb colour) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const auto at = static_cast<std::size_t>(y * size + x);
            const double logo_alpha = std::clamp(strokes[at] * stroke_gain, 0.0, 1.0);
            const double alpha = std::max(logo_alpha, std::clamp(rim[at], 0.0, 1.0));
            png_byte* p = &row[static_cast<std::size_t>(x) * 4];
            p[0] = over_rim(colour.red, rim_colour.red, logo_alpha, alpha);
            p[1] = over_rim(colour.green, rim_colour.green, logo_alpha, alpha);
            p[2] = over_rim(colour.blue, rim_colour.blue, logo_alpha, alpha);
            p[3] = static_cast<png_byte>(std::lround(alpha * 255));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file.get()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const Frame frame = draw_logo();
    const auto logo_colour = zv::host::palette[*std::max_element(
        frame.pixels.begin(), frame.pixels.end())]; // the logo's one colour on colour 0
    const Mask mask = crop_logo(frame);
    for (const int size : icon_sizes) {
        const double screen_per_icon = static_cast<double>(mask.side) / size;
        const double radius = (stroke_width(size) * screen_per_icon - 1) / 2;
        const double rim_radius = radius + rim_width(size) * screen_per_icon;
        const auto strokes = box_filter(dilate(mask, radius), size);
        const auto rim = box_filter(dilate(mask, rim_radius), size);
        const auto path = out / (std::to_string(size) + "x" + std::to_string(size) + ".png");
        if (!write_icon(strokes, rim, size, path, logo_colour)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
