/*
 * Parses a whole music string before queueing its tones, so a rejected string leaves both the
 * music state and the queue as they were.
 */
#include "console/music_player.hpp"

#include <utility>

namespace zv::console {

MusicPlayer::MusicPlayer(host::Host& host) : queue_(host) {}

void MusicPlayer::play(std::string_view text, std::span<const MusicVariable> variables) {
    auto parsed = parse_music(text, state_, variables);
    if (auto* error = std::get_if<MusicError>(&parsed)) {
        throw MusicRejected{std::move(*error)};
    }
    auto& music = std::get<ParsedMusic>(parsed);
    state_ = music.state;
    for (const Tone& tone : music.tones) {
        queue_.add(tone);
    }
    // Tests the state the string leaves: one ending in background mode does not wait, even if
    // foreground mode held before.
    if (!state_.background) {
        queue_.wait_foreground();
    }
}

void MusicPlayer::beep() {
    queue_.add(Tone{beep_divisor, beep_ticks, 0});
    queue_.wait_clock_ticks(beep_wait_clock_ticks);
}

void MusicPlayer::play_out() {
    queue_.play_out();
}

} // namespace zv::console
