// The replay_prompt stage, after a finished game: play again, or leave through the goodbye
// screen.
#include "game/colours.hpp"
#include "game/stages.hpp"

namespace zv::game {

Stage replay_prompt(GameState& state, Console& console) {
    console.clear();
    console.empty_lines(5);
    console.print_line("                      SI DESEAS VOLVER A JUGAR PULSA c");
    console.box(5, 5, 635, 470, colour::cyan);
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

} // namespace zv::game
