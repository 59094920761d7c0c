// Plays music strings and the beep through one sound queue, and keeps the music state for the
// whole run: foreground, tempo 120, octave 4, length 4, normal notes until a string changes it.
#pragma once

#include "console/music_string.hpp"
#include "console/sound_queue.hpp"
#include "host/host.hpp"

#include <span>
#include <string_view>

namespace zv::console {

// Thrown by MusicPlayer::play for a string that is not valid; nothing of it was queued.
struct MusicRejected {
    MusicError error;
};

class MusicPlayer {
public:
    // The beep: 1193182 / 1492 Hz (about 800 Hz) for 144 queue ticks, then a wait of 8 clock
    // ticks from the moment it is queued.
    static constexpr int beep_divisor = 1492;
    static constexpr int beep_ticks = 144;
    static constexpr int beep_wait_clock_ticks = 8;

    explicit MusicPlayer(host::Host& host);

    // Queues the tones of `text` and takes on the music state it leaves. In foreground mode
    // (as the string leaves it) it then waits as SoundQueue::wait_foreground says, also when the
    // string queued nothing; in background mode it returns once everything is queued.
    void play(std::string_view text, std::span<const MusicVariable> variables);

    // Queues the beep behind whatever is queued and waits 8 clock ticks, in either mode.
    void beep();

    // Waits, silently, for the queue to play out (when the program ends).
    void play_out();

    const MusicState& state() const { return state_; }
    const SoundQueue& queue() const { return queue_; }

private:
    MusicState state_;
    SoundQueue queue_;
};

} // namespace zv::console
