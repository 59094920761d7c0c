// zv_answer_key: reads the question on the game's window and prints its right answer.
//
//   zv_answer_key WINDOW_ID
//
// Takes the window's picture from the X display of $DISPLAY, finds the 640 x 480 picture in it
// (the largest whole scale that fits, centred), and compares text row 5, where the question
// screen prints the question line, with every question of the bank drawn in the game's glyphs.
// Prints "RIGHT WRONG" (the right option and a wrong one, digits) and exits 0 when one question
// matches pixel for pixel; exits 1 when the window shows no question of the bank.
#include "console/glyphs.hpp"
#include "questions/question_bank.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr int picture_width = 640;
constexpr int picture_height = 480;
constexpr int cell_width = 8;
constexpr int cell_height = 16;
constexpr int columns = 80;
constexpr int question_row = 5;

// Which pixels of the picture's text row are lit (not black).
std::vector<bool> read_row(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        return {};
    }
    const int scale =
        std::max(1, std::min(attributes.width / picture_width, attributes.height / picture_height));
    const int x0 = (attributes.width - picture_width * scale) / 2;
    const int y0 =
        (attributes.height - picture_height * scale) / 2 + (question_row - 1) * cell_height * scale;
    if (x0 < 0 || y0 < 0 || y0 + cell_height * scale > attributes.height) {
        return {};
    }
    XImage* image =
        XGetImage(display, window, x0, y0, static_cast<unsigned int>(picture_width * scale),
                  static_cast<unsigned int>(cell_height * scale), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    std::vector<bool> lit(picture_width * cell_height);
    for (int y = 0; y < cell_height; ++y) {
        for (int x = 0; x < picture_width; ++x) {
            lit[static_cast<std::size_t>(y * picture_width + x)] =
                (XGetPixel(image, x * scale, y * scale) & 0xFFFFFF) != 0;
        }
    }
    XDestroyImage(image);
    return lit;
}

// True when the row shows `line` (its first 80 characters; the rest wraps to the next row).
bool shows(const std::vector<bool>& lit, std::string_view line) {
    const auto shown = std::min<std::size_t>(line.size(), columns);
    for (int column = 0; column < columns; ++column) {
        const auto code = static_cast<std::size_t>(column) < shown
                              ? static_cast<std::uint8_t>(line[static_cast<std::size_t>(column)])
                              : std::uint8_t{' '};
        const zv::console::Glyph& bits = zv::console::glyph(code);
        for (int y = 0; y < cell_height; ++y) {
            for (int x = 0; x < cell_width; ++x) {
                const bool set = (bits[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
                if (set !=
                    lit[static_cast<std::size_t>(y * picture_width + column * cell_width + x)]) {
                    return false;
                }
            }
        }
    }
    return true;
}

int ignore_errors(Display*, XErrorEvent*) {
    return 0; // the window went away or lies partly off the screen: no picture
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zv_answer_key WINDOW_ID\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "zv_answer_key: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(&ignore_errors);
    const auto window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    const std::vector<bool> lit = read_row(display, window);
    XCloseDisplay(display);
    if (lit.empty()) {
        return 1;
    }
    for (const zv::questions::QuestionRecord& record : zv::questions::question_bank()) {
        if (shows(lit, record.question_line)) {
            const char right = record.correct_option.empty() ? '1' : record.correct_option[0];
            const char wrong = right == '1' ? '2' : '1';
            std::printf("%c %c\n", right, wrong);
            return 0;
        }
    }
    return 1;
}
