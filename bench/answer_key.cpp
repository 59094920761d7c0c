// zv_answer_key: reads the question on the game's window and prints its right answer.
//
//   zv_answer_key WINDOW_ID [BANK_FILE]
//   zv_answer_key --score WINDOW_ID
//
// Takes the window's picture from the X display of $DISPLAY, finds the 640 x 480 picture in it
// (the largest whole scale that fits, centred), and compares the text rows where the question
// screen prints a question (the question line on row 5, the options line on row 7, running on
// into row 8) with every question of the bank drawn in the game's glyphs: some questions share
// their question line. The bank is the game's own, or the bank of one's own in BANK_FILE. Prints
// "RIGHT WRONG" (the right option and a wrong one, digits) and exits 0 when one question matches
// pixel for pixel; exits 1 when the window shows no question of the bank. With --score it reads
// the score line of the end of a game instead (row 8, "  HAS LOGRADO : 150  PUNTOS") and prints
// the score.
#include "console/glyphs.hpp"
#include "questions/bank_file.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int picture_width = 640;
constexpr int picture_height = 480;
constexpr int cell_width = 8;
constexpr int cell_height = 16;
constexpr int columns = 80;
constexpr int first_row = 5; // the question line
constexpr int options_row = 7;
constexpr int rows = 4; // rows 5 to 8

// Which pixels of text rows 5 to 8 of the picture are lit (not black), row by row.
std::vector<bool> read_rows(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        return {};
    }
    const int scale =
        std::max(1, std::min(attributes.width / picture_width, attributes.height / picture_height));
    const int height = rows * cell_height;
    const int x0 = (attributes.width - picture_width * scale) / 2;
    const int y0 =
        (attributes.height - picture_height * scale) / 2 + (first_row - 1) * cell_height * scale;
    if (x0 < 0 || y0 < 0 || y0 + height * scale > attributes.height) {
        return {};
    }
    XImage* image =
        XGetImage(display, window, x0, y0, static_cast<unsigned int>(picture_width * scale),
                  static_cast<unsigned int>(height * scale), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    std::vector<bool> lit(static_cast<std::size_t>(picture_width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < picture_width; ++x) {
            lit[static_cast<std::size_t>(y * picture_width + x)] =
                (XGetPixel(image, x * scale, y * scale) & 0xFFFFFF) != 0;
        }
    }
    XDestroyImage(image);
    return lit;
}

// True when text row `row` (5 to 8) shows `text`, blank after its end, in the columns from
// `from` up to before `to`.
bool row_shows(const std::vector<bool>& lit, int row, std::string_view text, int from = 0,
               int to = columns) {
    const int top = (row - first_row) * cell_height;
    for (int column = from; column < to; ++column) {
        const auto index = static_cast<std::size_t>(column);
        const auto code =
            index < text.size() ? static_cast<std::uint8_t>(text[index]) : std::uint8_t{' '};
        const zv::console::Glyph& bits = zv::console::glyph(code);
        for (int y = 0; y < cell_height; ++y) {
            for (int x = 0; x < cell_width; ++x) {
                const bool set = (bits[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
                const auto at =
                    static_cast<std::size_t>((top + y) * picture_width + column * cell_width + x);
                if (set != lit[at]) {
                    return false;
                }
            }
        }
    }
    return true;
}

// The part of `line` that a row holds when the line is printed from column 1 of an earlier row
// and wraps every 80 characters.
std::string_view wrapped(std::string_view line, int rows_down) {
    const auto from = static_cast<std::size_t>(rows_down * columns);
    return from < line.size() ? line.substr(from, columns) : std::string_view{};
}

bool shows(const std::vector<bool>& lit, const zv::questions::QuestionRecord& record) {
    return row_shows(lit, first_row, wrapped(record.question_line, 0)) &&
           row_shows(lit, options_row, wrapped(record.options_line, 0)) &&
           row_shows(lit, options_row + 1, wrapped(record.options_line, 1));
}

// The score line of the end of a game as the game prints it: the number with its sign
// position (a blank or a minus) and one blank after it.
std::string score_line(int score) {
    return "  HAS LOGRADO :" + std::string(score < 0 ? "-" : " ") +
           std::to_string(score < 0 ? -score : score) + "  PUNTOS";
}

int ignore_errors(Display*, XErrorEvent*) {
    return 0; // the window went away or lies partly off the screen: no picture
}

} // namespace

int main(int argc, char** argv) {
    const bool score = argc == 3 && std::string_view(argv[1]) == "--score";
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: zv_answer_key WINDOW_ID [BANK_FILE] | --score WINDOW_ID\n");
        return 2;
    }
    const bool own_bank = argc == 3 && !score;
    std::variant<zv::questions::Bank, zv::questions::BankProblem> own =
        zv::questions::BankProblem{};
    if (own_bank) {
        std::ifstream in(argv[2], std::ios::binary);
        own = zv::questions::parse_bank_file(
            std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
        if (std::holds_alternative<zv::questions::BankProblem>(own)) {
            std::fprintf(stderr, "zv_answer_key: %s is no bank\n", argv[2]);
            return 2;
        }
    }
    const zv::questions::Bank& bank =
        own_bank ? std::get<zv::questions::Bank>(own) : zv::questions::Bank::original();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "zv_answer_key: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(&ignore_errors);
    const auto window = static_cast<Window>(std::strtoul(argv[score ? 2 : 1], nullptr, 0));
    const std::vector<bool> lit = read_rows(display, window);
    XCloseDisplay(display);
    if (lit.empty()) {
        return 1;
    }
    if (score) {
        // The first and the last column are crossed by the green lines of the frame's edges.
        for (int points = 190; points >= -200000; --points) {
            if (row_shows(lit, 8, score_line(points), 1, columns - 1)) {
                std::printf("%d\n", points);
                return 0;
            }
        }
        return 1;
    }
    for (const zv::questions::QuestionRecord& record : bank.records()) {
        if (shows(lit, record)) {
            const char right = record.correct_option.empty() ? '1' : record.correct_option[0];
            const char wrong = right == '1' ? '2' : '1';
            std::printf("%c %c\n", right, wrong);
            return 0;
        }
    }
    return 1;
}
