// The title_screen stage, shown before every turn: the title in its frame, and the key that
// starts the turn, ends the program or gives a bank of the player's own.
#include "game/colours.hpp"
#include "game/line_drawing.hpp"
#include "game/stages.hpp"
#include "questions/bank_file.hpp"

#include <array>

namespace zv::game {

namespace {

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
