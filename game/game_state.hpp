// Everything the game flow keeps for the run. The music state lives in the music player.
#pragma once

#include "host/time_units.hpp"
#include "questions/bank.hpp"

#include <memory>
#include <string>

namespace zv::game {

struct GameState {
    float score = 0;
    float turn_counter = 0;
    float start_time = 0;
    // The time spent hearing the questions, while speech is on: not charged (end_of_game).
    QueueTicks listened = 0;
    std::string note_string;
    // The questions played: the one the program was given (the original's unless the player
    // gave a bank of their own), or the one given at a title screen since.
    const questions::Bank* bank = &questions::Bank::original();
    std::unique_ptr<const questions::Bank> given_bank;
    // The record drawn by turn_start for ask_question.
    const questions::QuestionRecord* question = nullptr;
    // 1 once the system error report has been given.
    int exit_status = 0;
};

} // namespace zv::game
