// The turn start: counting the turns and drawing each turn's question with five dice.
#include "game/stages.hpp"

#include <cmath>

namespace zv::game {

namespace {

float throw_die(Console& console) {
    return static_cast<float>(1.0 + std::floor(6.0 * console.next_random()));
}

// One draw attempt: reseed from the clock, throw five dice, look the draw value up.
const questions::QuestionRecord* draw_attempt(const questions::Bank& bank, Console& console) {
    console.reseed(console.read_clock());
    const float die1 = throw_die(console);
    const float die2 = throw_die(console);
    const float die3 = throw_die(console);
    const float die4 = throw_die(console);
    const float die5 = throw_die(console);
    float draw_value = die2 * die3 * die4 * die5; // exact: at most 1296
    if (die1 >= 3) {
        draw_value += 1;
    }
    return bank.find(static_cast<int>(draw_value));
}

} // namespace

Stage turn_start(GameState& state, Console& console) {
    state.turn_counter += 1;
    if (state.turn_counter == 20) {
        return Stage::end_of_game;
    }
    const questions::QuestionRecord* record = draw_attempt(*state.bank, console);
    while (record == nullptr) {
        // The same clock reading throws the same dice: wait for the next tick instead of
        // spinning through identical attempts.
        console.wait_for_next_clock_tick();
        record = draw_attempt(*state.bank, console);
    }
    state.question = record;
    return Stage::ask_question;
}

} // namespace zv::game
