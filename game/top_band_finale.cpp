// The finale of a top-band game: beeps, the fanfare, the name prompt, the records line and the
// credits.
#include "game/left_edge_lines.hpp"
#include "game/records_line.hpp"
#include "game/stages.hpp"

namespace zv::game {

namespace {

constexpr const char* fanfare = "MBT180o2P2P8L8GGGL2E-P24P8L8FFFL2D";
constexpr const char* name_prompt = "   NOMBRE:       ";
constexpr const char* contact_line =
    "                   Escribenos a zelvorantiquembrasol@example.com";

// Writes on below the cursor without clearing, so the text joins what the finale already shows.
void credits_screen(Console& console) {
    console.empty_lines(2);
    console.print_line("                  Juego programado por Tolvasen");
    console.empty_lines(2);
    console.print_line("         colaborador y asesor = Vost_");
    console.empty_lines(2);
    console.print_line(contact_line);
    console.empty_lines(2);
    console.print_line("    Por haberte acabado el juego, si dejas tu e-mail..");
    // In code page 850, 0xAD is the inverted exclamation mark and 0xA0 is the a with an acute
    // accent.
    console.print_line("        \xADte mandaremos m\xA0s juegos y programas completos gratis!");
}

} // namespace

Stage top_band_finale(GameState& state, Console& console) {
    console.beep();
    console.beep();
    console.play(fanfare);
    const std::string player_name = console.read_line(name_prompt);

    // A bank of one's own keeps its records apart, in a file of its own.
    const auto failure = console.append_records_line(
        state.bank->records_file_name(), records_line(player_name, state.score, console.today()));
    if (failure) {
        console.report_system_error(*failure);
        state.exit_status = 1;
        return Stage::program_exit;
    }

    console.beep();
    draw_left_edge_lines(console);
    console.read_key_cued();
    credits_screen(console);
    draw_left_edge_lines(console, 440);
    console.read_key_cued();
    return Stage::replay_prompt;
}

} // namespace zv::game
