// The bank a program is given when it starts (--banco FILE, a file dropped on the program): read
// by the host, played when it can be, refused with the report that says why when it cannot.
#pragma once

#include "host/bank_file.hpp"
#include "questions/bank.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zv::app {

// The status of a program that refuses its bank: the replay tool's status for a bad input.
inline constexpr int status_bad_bank = 2;

// The bank, or the report's lines, each after "PROGRAM: ", one line end between them.
std::variant<questions::Bank, std::string> given_bank(const host::BankFile& file,
                                                      std::string_view program);

} // namespace zv::app
