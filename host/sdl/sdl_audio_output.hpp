// The sound output of the desktop host: an SDL audio device (48 kHz mono, 16-bit) fed by the
// square-wave synthesiser. Without a device the entries are dropped and the game runs silent.
#pragma once

#include "host/sound_entry.hpp"
#include "host/synth/square_wave_synth.hpp"

#include <SDL_audio.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

namespace zv::host {

class SdlAudioOutput {
public:
    // Frames per device buffer: 10 ms, a whole number of milliseconds so that drivers that
    // pace themselves in milliseconds (SDL's disk writer) keep time.
    static constexpr int buffer_frames = 480;

    SdlAudioOutput();
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool is_open() const { return device_ != 0; }

    // Schedules one entry; `now` is the host's current queue tick.
    void play(const SoundEntry& entry, QueueTicks now);

    // Waits, at most `limit`, until what has been scheduled has been heard.
    void drain(std::chrono::milliseconds limit);

    // For the timing tests: from now on, notes for each tone when it was handed over, when
    // the output then meant it to be heard (on the device's clock as it stood) and expected the
    // device to be done with what came before, and when the device asked for its first sample
    // (later than meant when the device's thread falls behind).
    void record_tones();
    struct HeardTone {
        QueueTicks start = 0;
        QueueTicks end = 0;
        int divisor = 0;
        std::chrono::steady_clock::time_point handed{};
        std::chrono::steady_clock::time_point meant{};
        // When the device was to be done with what was scheduled before the tone.
        std::chrono::steady_clock::time_point free{};
        std::chrono::steady_clock::time_point heard{};
    };
    std::vector<HeardTone> heard_tones();

private:
    static void SDLCALL fill(void* self, Uint8* stream, int length);
    // The output sample being heard now, estimated from the last buffer request.
    std::int64_t sample_heard_now(std::chrono::steady_clock::time_point now) const;

    SDL_AudioDeviceID device_ = 0;
    int frames_ = buffer_frames;
    SquareWaveSynth synth_;
    // Written by the device's thread under the device lock.
    std::int64_t request_position_ = 0;
    std::chrono::steady_clock::time_point request_time_{};
    bool requested_ = false;
    // The output sample at which the last entry scheduled (a pause too) ends.
    std::int64_t schedule_end_ = 0;
    QueueTicks schedule_end_tick_ = -1; // the same on the time line
    // Tones recorded for the timing tests: first samples still to come, and those heard.
    bool recording_ = false;
    std::deque<std::pair<HeardTone, std::int64_t>> tones_to_hear_; // with its first sample
    std::vector<HeardTone> heard_;
};

} // namespace zv::host
