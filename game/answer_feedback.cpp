// The verdicts on an answer: a message, a frame, a face, the score moved by 10 and a rising
// figure of one note played in higher and higher octaves.
#include "game/colours.hpp"
#include "game/stages.hpp"

#include <cstdint>
#include <cstdio>
#include <string>

namespace zv::game {

namespace {

// The music string that selects an octave: "O" and the octave converted to text the way the
// game converts numbers, with a blank before a non-negative number ("O 3").
std::string octave_command(std::int16_t octave) {
    char text[16];
    std::snprintf(text, sizeof text, octave < 0 ? "O%d" : "O %d", octave);
    return text;
}

// One note per octave from octave 0 up to `last_octave`, the note taken from the note string.
void play_figure(GameState& state, Console& console, std::int16_t last_octave) {
    const console::MusicVariable note{"note", state.note_string};
    for (std::int16_t octave = 0; octave <= last_octave; ++octave) {
        console.play(octave_command(octave));
        console.play("Xnote;", {&note, 1});
    }
}

void draw_face(Console& console, int colour) {
    console.circle(500, 350, 30, colour);
    console.circle(490, 340, 5, colour);
    console.circle(510, 340, 5, colour);
}

} // namespace

void wrong_answer_routine(GameState& state, Console& console) {
    console.clear();
    console.empty_lines(6);
    console.print_line("                        MAL, MUY MAL");
    console.box(20, 20, 600, 400, colour::brown);
    draw_face(console, colour::brown);
    console.line(490, 370, 510, 370, colour::brown);
    state.score -= 10;
    state.note_string = "D";
    console.play("L10");
    play_figure(state, console, 3);
}

void right_answer_routine(GameState& state, Console& console) {
    console.clear();
    console.empty_lines(6);
    console.print_line("                        BIEN, MUY BIEN");
    draw_face(console, colour::green);
    console.line(495, 370, 505, 370, colour::green);
    console.line(495, 370, 490, 365, colour::green);
    console.line(505, 370, 510, 365, colour::green);
    console.box(20, 20, 600, 400, colour::green);
    state.note_string = "A";
    console.play("L12");
    play_figure(state, console, 5);
    state.score += 10;
}

} // namespace zv::game
