// Builds a replay script for a whole game turn by turn: the script so far is run, the question on
// the screen is found in the bank, and the test decides the key that answers it.
#pragma once

#include "questions/bank.hpp"
#include "tests/support/recorded_run.hpp"

#include <functional>
#include <string>

namespace zv::testing {

// The record of `bank` whose question and options stand on rows 5 and 7 of `frame`, or nullptr.
const questions::QuestionRecord*
question_on_screen(const host::Frame& frame,
                   const questions::Bank& bank = questions::Bank::original());

// Given the record and the question number (1-19), the script lines that answer it.
using Answerer = std::function<std::string(const questions::QuestionRecord&, int)>;

// The script of a whole game from `prefix` (which must leave the program at a title screen
// read) through 19 answered questions to the twentieth title key (not included).
std::string plan_game(const Answerer& answer, const host::ScriptedOptions& options = {},
                      std::string prefix = "",
                      const questions::Bank& bank = questions::Bank::original());

// Answerers.
std::string right_answer(const questions::QuestionRecord& record);
std::string wrong_answer(const questions::QuestionRecord& record);
// `right` right answers first, then `wrong` wrong ones, then passes.
Answerer answer_counts(int right, int wrong);

} // namespace zv::testing
