// make_icons: the desktop icons, made from the game's own logo (the film camera on its stand).
// The start-up sequence draws the logo on a console screen exactly as the game does; the camera
// is cropped onto a square with a margin and scaled down to each icon size with a box filter,
// blue with a white rim round every stroke on a transparent background, as RGBA PNGs. The rim
// keeps the dark blue logo visible on a dark panel; on a light one it melts into the panel.
// The maskable icons (for the web app, which a system may cut to a circle or a rounded square)
// are opaque black with the camera inside the middle circle of 80 % of the side.
//
// Usage: make_icons OUTPUT_DIR   writes OUTPUT_DIR/NxN.png for every size and
//                                OUTPUT_DIR/maskable-NxN.png for the maskable ones.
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

constexpr std::array<int, 9> icon_sizes = {16, 24, 32, 48, 64, 128, 192, 256, 512};
constexpr std::array<int, 2> maskable_sizes = {192, 512};
// Empty border round the camera, as a share of its larger extent: wide enough for the rim on the
// smallest icon.
constexpr double margin_share = 0.125;
// In a maskable icon, the camera's farthest pixel from the middle lies this far from it, as a
// share of the side: inside the middle circle (0.4) that every mask keeps.
constexpr double maskable_reach = 0.38;
// Stroke width in icon pixels: the game's one-pixel lines would vanish when scaled down, so
// they are widened to at least one icon pixel, and to size / 64 on the large icons.
double stroke_width(double size) {
    return std::max(1.0, size / 64.0);
}
// Width of the white rim on each side of a stroke, in icon pixels.
double rim_width(double size) {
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

// The logo's bounding box, its last column and row included.
struct Box {
    int left = Frame::width, right = -1, top = Frame::height, bottom = -1;
};

Box logo_box(const Frame& frame) {
    Box box;
    for (int y = 0; y < Frame::height; ++y) {
        for (int x = 0; x < Frame::width; ++x) {
            if (frame.pixel(x, y) != 0) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

// The logo's bounding box, centred on a square with a margin round it (a share of its extent).
Mask crop_logo(const Frame& frame, double margin) {
    const auto [left, right, top, bottom] = logo_box(frame);
    const int extent = std::max(right - left + 1, bottom - top + 1);
    const int border = static_cast<int>(std::ceil(extent * margin));
    Mask mask;
    mask.side = extent + 2 * border;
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

// The margin share that puts the logo's farthest pixel from the middle of its bounding box at
// maskable_reach of the square's side.
double maskable_margin(const Frame& frame) {
    const auto [left, right, top, bottom] = logo_box(frame);
    const double cx = (left + right + 1) / 2.0;
    const double cy = (top + bottom + 1) / 2.0;
    double reach = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (frame.pixel(x, y) != 0) {
                // The pixel's far corner.
                reach = std::max(
                    reach, std::hypot(std::abs(x + 0.5 - cx) + 0.5, std::abs(y + 0.5 - cy) + 0.5));
            }
        }
    }
    const double extent = std::max(right - left + 1, bottom - top + 1);
    return (reach / maskable_reach - extent) / (2 * extent);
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
// (the rim covers the strokes and a band round them) as an RGBA PNG; with `opaque`, laid over
// black as an RGB PNG.
bool write_icon(const std::vector<double>& strokes, const std::vector<double>& rim, int size,
                const std::filesystem::path& path, zv::host::Rgb colour, bool opaque) {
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
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    const std::size_t channels = opaque ? 3 : 4;
    std::vector<png_byte> row(static_cast<std::size_t>(size) * channels);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const auto at = static_cast<std::size_t>(y * size + x);
            const double logo_alpha = std::clamp(strokes[at] * stroke_gain, 0.0, 1.0);
            const double alpha = std::max(logo_alpha, std::clamp(rim[at], 0.0, 1.0));
            const std::array<png_byte, 3> rgb = {
                over_rim(colour.red, rim_colour.red, logo_alpha, alpha),
                over_rim(colour.green, rim_colour.green, logo_alpha, alpha),
                over_rim(colour.blue, rim_colour.blue, logo_alpha, alpha)};
            png_byte* p = &row[static_cast<std::size_t>(x) * channels];
            for (std::size_t c = 0; c < 3; ++c) {
                // Opaque: laid over black.
                p[c] = opaque ? static_cast<png_byte>(std::lround(rgb[c] * alpha)) : rgb[c];
            }
            if (!opaque) {
                p[3] = static_cast<png_byte>(std::lround(alpha * 255));
            }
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
    struct Kind {
        const char* prefix;
        double margin;
        bool opaque;
    };
    for (const Kind kind :
         {Kind{"", margin_share, false}, Kind{"maskable-", maskable_margin(frame), true}}) {
        const Mask mask = crop_logo(frame, kind.margin);
        // Strokes and rim as wide, for the camera's size, as in the icons of the same size.
        const double camera_share = (1 + 2 * margin_share) / (1 + 2 * kind.margin);
        for (const int size : kind.opaque
                                  ? std::vector<int>(maskable_sizes.begin(), maskable_sizes.end())
                                  : std::vector<int>(icon_sizes.begin(), icon_sizes.end())) {
            const double look = size * camera_share;
            const double screen_per_icon = static_cast<double>(mask.side) / size;
            const double radius = (stroke_width(look) * screen_per_icon - 1) / 2;
            const double rim_radius = radius + rim_width(look) * screen_per_icon;
            const auto strokes = box_filter(dilate(mask, radius), size);
            const auto rim = box_filter(dilate(mask, rim_radius), size);
            const auto path =
                out / (kind.prefix + std::to_string(size) + "x" + std::to_string(size) + ".png");
            if (!write_icon(strokes, rim, size, path, logo_colour, kind.opaque)) {
                std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("%s\n", path.c_str());
        }
    }
    return 0;
}
