// The startup_sequence stage, which begins every game: the clock read, the screen cleared and
// the film camera drawn.
#include "game/line_drawing.hpp"
#include "game/stages.hpp"

#include <array>

namespace zv::game {

namespace {

// A film camera on a three-legged stand. Colour 17 keeps its low four bits: blue.
constexpr int logo_colour = 17;
constexpr std::array<Drawing, 10> logo = {{
    {Shape::box, 330, 150, 400, 200},        // body
    {Shape::filled_box, 350, 160, 390, 180}, // filled rectangle inside the body
    {Shape::line, 330, 170, 300, 148},       // lens, upper edge
    {Shape::line, 400, 155, 410, 150},       // stroke at the body's upper right
    {Shape::line, 300, 180, 330, 171},       // lens, lower edge
    {Shape::box, 360, 200, 380, 210},        // mount under the body
    {Shape::line, 300, 180, 300, 148},       // lens, front edge
    {Shape::line, 370, 210, 340, 340},       // left leg
    {Shape::line, 370, 210, 370, 340},       // middle leg
    {Shape::line, 370, 210, 390, 340},       // right leg
}};

} // namespace

Stage startup_sequence(GameState& state, Console& console) {
    state.start_time = console.read_clock();
    state.listened = 0;
    console.set_graphics_mode();
    console.clear();
    state.turn_counter = 0;
    for (const Drawing& d : logo) {
        draw(console, d, logo_colour);
    }
    return Stage::title_screen;
}

} // namespace zv::game
