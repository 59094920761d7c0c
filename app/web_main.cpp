// The game in a web page (WebAssembly).
#include "app/web_program.hpp"
#include "game/game.hpp"

int main() {
    return zv::app::run_in_the_page(
        [](zv::console::Console& console) { return zv::game::run_game(console); });
}
