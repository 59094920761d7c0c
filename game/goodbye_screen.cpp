// The goodbye_screen stage: the farewell in four frames, until a key ends the program.
#include "game/colours.hpp"
#include "game/stages.hpp"

namespace zv::game {

Stage goodbye_screen(GameState&, Console& console) {
    console.clear();
    console.empty_lines(4);
    console.print_line("                       QUE TENGAS UN BUEN D\xD6"
                       "A");
    console.box(5, 5, 635, 470, colour::cyan);
    console.box(10, 10, 630, 460, colour::green);
    console.box(15, 15, 625, 450, colour::yellow);
    console.box(20, 20, 620, 440, colour::red);
    console.read_key_cued();
    return Stage::program_exit;
}

} // namespace zv::game
