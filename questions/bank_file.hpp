// A bank file of the player's own: the text a person writes in an editor, read into a Bank.
//
//   # A comment: a line whose first character other than a blank is '#'.
//   título: Cine de los noventa
//
//   ¿Quién dirigió "Titanic" (1997)?
//   1. Steven Spielberg
//   *2. James Cameron
//   3. Ridley Scott
//   4. Ron Howard
//
// UTF-8, with or without a byte order mark; lines end in LF or CR LF. The title line comes
// first. A record is a block of five lines, the question and its four options, numbered 1 to 4
// in order, the right one marked with '*' before its number; blank lines stand between records.
// Blanks (spaces and tabs) at the ends of a line are dropped, and inside an option a run of
// spaces counts as one. Every text must be one the game's screen can show (code page 850) and fit
// its rows: the question 79 characters (row 5), the options line composed from the four options
// 160 (rows 7 and 8). The records take the draw values of draw_values.hpp in their order.
#pragma once

#include "host/bank_file.hpp"
#include "questions/bank.hpp"
#include "questions/bank_problem.hpp"

#include <string_view>
#include <variant>

namespace zv::questions {

inline constexpr std::size_t longest_question_line = 79;
inline constexpr std::size_t longest_bank_title = 60;

// The bank, or the first problem in the file's order.
std::variant<Bank, BankProblem> parse_bank_file(std::string_view bytes);

// The bank of a file as a host read it, or why it was refused.
std::variant<Bank, BankProblem> bank_of_file(const host::BankFile& file);

} // namespace zv::questions
