// The named entry points of the game flow. Each stage does its steps and names the next one;
// one loop runs them, so a long session never grows the stack.
#pragma once

namespace zv::game {

enum class Stage {
    startup_sequence,
    title_screen,
    turn_start,
    ask_question,
    end_of_game,
    top_band_finale,
    replay_prompt,
    goodbye_screen,
    program_exit,
};

} // namespace zv::game
