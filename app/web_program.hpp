// The program of a web page (WebAssembly): runs a game flow on the web host and hands the page
// its end. The game's module runs the game with it, and a test module its own flow; both list
// RECORDS.TXT for the page with web_records_listing.cpp.
#pragma once

#include "app/run_game.hpp"

namespace zv::app {

// Runs `flow` on the web host; an internal error's line goes to the page's error report. Tells
// the page the status and returns it.
int run_in_the_page(GameFlow flow);

// Runs the game on the web host with the game's own questions, or with the bank the page was
// asked for (?banco=NAME); one that cannot be played is refused on the page before the game
// starts (status 2).
int run_game_in_the_page();

} // namespace zv::app
