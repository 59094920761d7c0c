// The end of a game: the time penalty, the score line and the verdict.
#include "game/left_edge_lines.hpp"
#include "game/rating.hpp"
#include "game/stages.hpp"
#include "game/time_penalty.hpp"

namespace zv::game {

Stage end_of_game(GameState& state, Console& console) {
    // The screen is not cleared: the text goes on below the last title screen. The time spent
    // hearing the questions, while speech is on, is not charged: the end is read as if it had
    // not passed.
    const float end_time = console.read_clock_without(state.listened);
    state.score -= time_penalty(elapsed_time(state.start_time, end_time));
    console.empty_lines(5);
    console.print("  HAS LOGRADO :");
    console.print_number(state.score);
    console.print(" PUNTOS");
    console.new_line(); // the score line stands on row 8
    draw_left_edge_lines(console);
    console.read_key_cued();

    const RatingBand band = rating_band(state.score);
    console.empty_lines(2);
    console.print_line(band.message); // row 11
    if (band.number < 6) {
        draw_left_edge_lines(console);
        console.read_key_cued();
        return Stage::replay_prompt;
    }
    console.new_line();
    console.print_line(top_band_second_message); // row 13
    draw_left_edge_lines(console);
    return Stage::top_band_finale;
}

} // namespace zv::game
