/*
 * Runs a flow, or the game with its bank, on a web host made for the call, and tells the page the
 * status on each path that returns. A bad bank is reported before a console is made.
 */
#include "app/web_program.hpp"

#include "app/given_bank.hpp"
#include "console/console.hpp"
#include "game/game.hpp"
#include "host/web/page_bridge.hpp"
#include "host/web/web_host.hpp"

namespace zv::app {

namespace {

int run_on(host::WebHost& host, const GameFlow& flow) {
    console::Console console(host);
    // The page was left: the game ends at once, with status 0.
    const GameEnd end = run_game(console, "zelvorantiquembrasol", 0, flow);
    if (end.way == GameEnd::Way::internal_error) {
        host.report_error(end.line);
    }
    // Comes after the error report, so the page has the line before it hears of the end.
    zv_page_ended(end.status);
    return end.status;
}

} // namespace

int run_in_the_page(GameFlow flow) {
    host::WebHost host;
    return run_on(host, flow);
}

int run_game_in_the_page() {
    host::WebHost host;
    // The second question is put only when the first answers other than 0; a 0 from either starts
    // the game without a given bank.
    if (zv_page_start_bank_asked() == 0 || zv_page_start_bank() == 0) {
        return run_on(host, [](console::Console& console) { return game::run_game(console); });
    }
    auto given = given_bank(*host.take_given_bank(), "zelvorantiquembrasol");
    if (const auto* report = std::get_if<std::string>(&given)) {
        host.report_error(*report);
        zv_page_ended(status_bad_bank);
        return status_bad_bank;
    }
    const questions::Bank bank = std::move(std::get<questions::Bank>(given));
    return run_on(host,
                  [&bank](console::Console& console) { return game::run_game(console, bank); });
}

} // namespace zv::app
