// The game in a web page (WebAssembly).
#include "app/web_program.hpp"

int main() {
    return zv::app::run_game_in_the_page();
}
