// The start-up sequence, which begins every game, and the title screen shown before every turn.
#include "game/colours.hpp"
#include "game/stages.hpp"
#include "questions/bank_file.hpp"

#include <array>

namespace zv::game {

namespace {

enum class Shape { line, box, filled_box };

struct Drawing {
    Shape shape;
    int x1, y1, x2, y2;
};

void draw(Console& console, const Drawing& d, int colour) {
    switch (d.shape) {
    case Shape::line:
        console.line(d.x1, d.y1, d.x2, d.y2, colour);
        break;
    case Shape::box:
        console.box(d.x1, d.y1, d.x2, d.y2, colour);
        break;
    case Shape::filled_box:
        console.filled_box(d.x1, d.y1, d.x2, d.y2, colour);
        break;
    }
}

// A film camera on a three-legged stand. Colour 17 keeps its low four bits: blue.
constexpr int logo_colour = 17;
constexpr std::array<Drawing, 10> logo = {{
    {Shape::box, 330, 150, 400, 200},        // body
    {Shape::filled_box, 350, 160, 390, 180}, // filled rectangle inside the body
    {Shape::line, 330, 170, 300, 148},       // lens, upper edge
    {Shape::line, 400, 155, 410, 150},       // stroke at the body's upper right
    {Shape::line, 300, 180, 330, 171},       // lens, lower edge
    {Shape::box, 360, 200, 380, 210},        // mount under the body
    {Shape::line, 300, 180, 300, 148},       // lens, front edge
    {Shape::line, 370, 210, 340, 340},       // left leg
    {Shape::line, 370, 210, 370, 340},       // middle leg
    {Shape::line, 370, 210, 390, 340},       // right leg
}};

// The band at the top, the screen frame down to y = 470 and the box round the title.
constexpr int title_frame_colour = colour::green;
constexpr std::array<Drawing, 8> title_frame = {{
    {Shape::box, 0, 0, 640, 40},
    {Shape::box, 1, 1, 639, 39},
    {Shape::box, 2, 2, 638, 38},
    {Shape::line, 3, 3, 637, 3},
    {Shape::box, 0, 0, 639, 470},
    {Shape::box, 1, 1, 638, 469},
    {Shape::box, 2, 2, 637, 468},
    {Shape::box, 190, 0, 379, 40},
}};

constexpr const char* title_line = "                         \xA8ZELVORANTIQUEMBRASOL?";

} // namespace

Stage startup_sequence(GameState& state, Console& console) {
    state.start_time = console.read_clock();
    state.listened = 0;
    console.set_graphics_mode();
    console.clear();
    state.turn_counter = 0;
    for (const Drawing& d : logo) {
        draw(console, d, logo_colour);
    }
    return Stage::title_screen;
}

Stage title_screen(GameState& state, Console& console) {
    console.new_line();
    console.print_line(title_line);
    for (const Drawing& d : title_frame) {
        draw(console, d, title_frame_colour);
    }
    for (;;) {
        console::TitleKey title_key = console.read_title_key();
        if (!title_key.bank) {
            if (title_key.key == "j") {
                return Stage::program_exit;
            }
            return Stage::turn_start;
        }
        // A bank file the player gave: the next game is played with it, from a score of 0. One
        // that cannot be played is refused, and this game goes on.
        auto read = questions::bank_of_file(*title_key.bank);
        if (const auto* problem = std::get_if<questions::BankProblem>(&read)) {
            console.report_refused_bank(
                questions::bank_problem_report(title_key.bank->name, *problem));
            continue;
        }
        state.given_bank =
            std::make_unique<const questions::Bank>(std::move(std::get<questions::Bank>(read)));
        state.bank = state.given_bank.get();
        state.score = 0;
        return Stage::startup_sequence;
    }
}

} // namespace zv::game
