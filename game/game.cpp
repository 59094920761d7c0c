/*
 * Drives the game as a state machine: run() calls the function of the current stage, and the stage
 * it returns is the next one run. One GameState lives through the whole loop, replays included,
 * and carries everything the stages pass to each other. A HostClosed thrown by a stage leaves
 * run_game() directly, without end_program() or an exit status.
 */
#include "game/game.hpp"

#include "game/stages.hpp"

namespace zv::game {

namespace {

Stage run(Stage stage, GameState& state, Console& console) {
    switch (stage) {
    case Stage::startup_sequence:
        return startup_sequence(state, console);
    case Stage::title_screen:
        return title_screen(state, console);
    case Stage::turn_start:
        return turn_start(state, console);
    case Stage::ask_question:
        return ask_question(state, console);
    case Stage::end_of_game:
        return end_of_game(state, console);
    case Stage::top_band_finale:
        return top_band_finale(state, console);
    case Stage::replay_prompt:
        return replay_prompt(state, console);
    case Stage::goodbye_screen:
        return goodbye_screen(state, console);
    // The loop in run_game() stops before passing this value; the case keeps the switch complete.
    case Stage::program_exit:
        break;
    }
    return Stage::program_exit;
}

} // namespace

int run_game(Console& console, const questions::Bank& bank) {
    GameState state;
    // Only the address is kept, so the caller's bank must outlive the call; title_screen() may
    // later point this at a bank the state owns.
    state.bank = &bank;
    Stage stage = Stage::startup_sequence;
    while (stage != Stage::program_exit) {
        stage = run(stage, state, console);
    }
    // The program exit: queued music plays to its end first.
    console.end_program();
    return state.exit_status;
}

} // namespace zv::game
