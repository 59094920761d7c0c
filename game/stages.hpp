// The stage functions, each in the file of its name (turn_start in game/turn_start.cpp), and the
// two feedback routines the ask_question stage calls (game/answer_feedback.cpp).
#pragma once

#include "console/console.hpp"
#include "game/game_state.hpp"
#include "game/stage.hpp"

namespace zv::game {

using console::Console;

// Sets the start time and zeroes the turn counter, but leaves the score as it is; replay_prompt
// resets that before coming back here.
Stage startup_sequence(GameState& state, Console& console);
Stage title_screen(GameState& state, Console& console);
Stage turn_start(GameState& state, Console& console);
// Precondition: state.question points to a record, which turn_start sets before naming this stage.
Stage ask_question(GameState& state, Console& console);
Stage end_of_game(GameState& state, Console& console);
Stage top_band_finale(GameState& state, Console& console);
Stage replay_prompt(GameState& state, Console& console);
Stage goodbye_screen(GameState& state, Console& console);

void wrong_answer_routine(GameState& state, Console& console);
void right_answer_routine(GameState& state, Console& console);

} // namespace zv::game
