// The ask_question stage: the question screen with the drawn record, one key, and the verdict.
#include "game/stages.hpp"

#include <array>

namespace zv::game {

Stage ask_question(GameState& state, Console& console) {
    const questions::QuestionRecord& record = *state.question;
    console.clear();
    console.empty_lines(4);
    console.print_line(record.question_line); // row 5
    console.new_line();
    console.print_line(record.options_line); // row 7, running on into row 8 when longer
    const std::string answer_key = console.read_key();
    state.listened += console.heard_in_last_read();

    constexpr std::array<std::string_view, 4> digits = {"1", "2", "3", "4"};
    for (std::string_view digit : digits) {
        if (digit != record.correct_option && answer_key == digit) {
            wrong_answer_routine(state, console);
        }
    }
    if (answer_key == record.correct_option) {
        right_answer_routine(state, console);
    }
    console.clear();
    return Stage::title_screen;
}

} // namespace zv::game
