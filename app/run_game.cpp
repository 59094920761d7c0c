/*
 * Runs a flow and turns its return value, or either of two exceptions, into a GameEnd; the
 * overload for a bank wraps the game as such a flow.
 */
#include "app/run_game.hpp"

#include "console/host_closed.hpp"
#include "console/music_player.hpp"
#include "game/game.hpp"

namespace zv::app {

// Exceptions other than HostClosed and MusicRejected pass through to the caller.
GameEnd run_game(console::Console& console, const char* program, int closed_status,
                 const GameFlow& flow) {
    try {
        return {GameEnd::Way::finished, flow(console), {}};
    } catch (const console::HostClosed&) {
        return {GameEnd::Way::host_closed, closed_status, {}};
    } catch (const console::MusicRejected& rejected) {
        return {GameEnd::Way::internal_error, status_internal_error,
                std::string(program) + ": internal error: a music string was rejected at byte " +
                    std::to_string(rejected.error.position) + " (" + rejected.error.reason + ")"};
    }
}

GameEnd run_game(console::Console& console, const char* program, int closed_status,
                 const questions::Bank& bank) {
    // Holding the bank by reference is enough, as the flow has ended before this returns.
    return run_game(console, program, closed_status,
                    [&bank](console::Console& c) { return game::run_game(c, bank); });
}

} // namespace zv::app
