// The whole game on a console: from the first start-up sequence to the program exit.
#pragma once

#include "console/console.hpp"
#include "questions/bank.hpp"

namespace zv::game {

// Runs the game with `bank` and returns the exit status (0, or 1 after the system error report).
// Throws console::HostClosed when the host stops the program at once.
int run_game(console::Console& console, const questions::Bank& bank = questions::Bank::original());

} // namespace zv::game
