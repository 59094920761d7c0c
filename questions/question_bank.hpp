// The game's 112 quiz questions and the lookup by draw value.
#pragma once

#include <span>
#include <string_view>

namespace zv::questions {

struct QuestionRecord {
    int draw_value;
    std::string_view question_line;  // code page 850 bytes, printed unchanged
    std::string_view options_line;   // code page 850 bytes, printed unchanged
    std::string_view correct_option; // "1", "2", "3" or "4"
};

// The 112 records in bank order.
std::span<const QuestionRecord> question_bank();

// The record with that draw value, or nullptr when no record has it.
const QuestionRecord* find_question(int draw_value);

} // namespace zv::questions
