// The one way every program runs the game: the game on a console, each way it can end mapped to
// the program's exit status and, for a fault of the program itself, the line that says so.
#pragma once

#include "console/console.hpp"
#include "questions/bank.hpp"

#include <functional>
#include <string>

namespace zv::app {

// A fault of the program itself that reaches the player (a music string the game should never
// play): one line and this status, instead of a crash.
inline constexpr int status_internal_error = 70;

struct GameEnd {
    enum class Way {
        finished,       // the game ended by itself: its own status
        host_closed,    // the host stopped the program at once (window, signal, end of script)
        internal_error, // the program's own fault: status_internal_error and `line`
    };
    Way way = Way::finished;
    int status = 0;
    std::string line; // internal_error: "PROGRAM: internal error: ..."; otherwise empty
};

// What runs on the console: game::run_game, or a test's own flow.
using GameFlow = std::function<int(console::Console&)>;

// Runs `flow` on `console`. `program` names the program in the line of an internal error;
// `closed_status` is the status when the host closed (0 for a window or a page, the replay
// tool's own for a script that ran out).
GameEnd run_game(console::Console& console, const char* program, int closed_status,
                 const GameFlow& flow);
// The game with `bank`.
GameEnd run_game(console::Console& console, const char* program, int closed_status,
                 const questions::Bank& bank = questions::Bank::original());

} // namespace zv::app
