// After a finished game: play again, or leave through the goodbye screen.
#include "game/stages.hpp"

namespace zv::game {

namespace {
constexpr int cyan = 3;
constexpr int green = 2;
constexpr int yellow = 14;
constexpr int red = 4;
} // namespace

Stage replay_prompt(GameState& state, Console& console) {
    console.clear();
    console.empty_lines(5);
    console.print_line("                      SI DESEAS VOLVER A JUGAR PULSA c");
    console.box(5, 5, 635, 470, cyan);
    const std::string replay_key = console.read_key();
    if (replay_key == "c") {
        state.score = 0; // a new game begins with a score of 0
        return Stage::startup_sequence;
    }
    if (replay_key == "j" || replay_key == "J") {
        return Stage::goodbye_screen;
    }
    return Stage::program_exit;
}

Stage goodbye_screen(GameState&, Console& console) {
    console.clear();
    console.empty_lines(4);
    console.print_line("                       QUE TENGAS UN BUEN D\xD6"
                       "A");
    console.box(5, 5, 635, 470, cyan);
    console.box(10, 10, 630, 460, green);
    console.box(15, 15, 625, 450, yellow);
    console.box(20, 20, 620, 440, red);
    console.read_key();
    return Stage::program_exit;
}

} // namespace zv::game
