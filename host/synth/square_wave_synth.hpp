// The sound output's synthesiser: renders the scheduled tones as a band-limited square wave at
// 48 kHz. Pure code, no audio device: the host feeds its output to one.
#pragma once

#include "host/sound_entry.hpp"
#include "host/time_units.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace zv::host {

class SquareWaveSynth {
public:
    static constexpr int sample_rate = 48000;
    // Peak and RMS level of the square wave: 0.25 of full scale, about -12 dBFS.
    static constexpr float default_amplitude = 0.25f;
    // Output sample n depends on the steps of the wave up to sample n + lookahead.
    static constexpr int lookahead = 32;

    explicit SquareWaveSynth(float amplitude = default_amplitude);

    // Builds the table of band-limited steps that every synthesiser shares (a few milliseconds,
    // once). It is built on first use otherwise; a host calls this when the start-up is over and
    // before the first note, so that neither the first frame nor the first note waits for it.
    static void prepare();

    // Places queue tick `tick` at output sample `sample`:
    // sample_of(t) = sample + floor((t - tick) * 48000 * 2048 / 1193182).
    // Applies to the entries added from now on (those added keep their samples); an entry
    // placed before the end of the last tone is cut to start there.
    void set_origin(QueueTicks tick, std::int64_t sample);

    // The first output sample of queue tick t: a tone from t1 to t2 fills the samples
    // sample_of(t1) to sample_of(t2) - 1.
    std::int64_t sample_of(QueueTicks t) const;

    // Schedules one entry; entries come in time order. Pauses and silent ticks need nothing.
    // Returns false when the schedule is full (the entry is dropped).
    bool add(const SoundEntry& entry);

    // Writes the next `count` output samples.
    void render(float* out, std::size_t count);

    // The output sample that render() writes next.
    std::int64_t position() const { return position_; }

    // True when nothing scheduled remains to be rendered: the output is silent from here on.
    bool idle() const;

    // The output sample from which the output stays silent unless more entries are added.
    std::int64_t quiet_from() const;

private:
    // A point on the output time line: sample index plus a fraction of fraction_unit.
    struct Position {
        std::int64_t sample = 0;
        std::int64_t fraction = 0;

        // Moves on by `step` (a fraction below one sample), carrying a whole sample over.
        void advance(Position step);
    };

    // One tone as output samples: its steps lie at first - 1/2 + j * half_period (j >= 0) and
    // at last + 1/2, where the wave returns to 0.
    struct Tone {
        std::int64_t first = 0;
        std::int64_t end = 0; // one past the last sample
        Position half_period; // samples per half period of the square wave
    };

    static constexpr std::size_t max_tones = 256;
    static constexpr std::size_t ring_size = 2048; // power of two, > block + kernel
    static constexpr std::size_t max_block = 1024;

    void render_block(float* out, std::size_t count);
    // Adds the steps that touch output samples before `limit` to the accumulator.
    void add_steps_before(std::int64_t limit);
    void add_step(Position at, double height);
    bool next_step(Position& at, double& height);

    float amplitude_;
    QueueTicks origin_tick_ = 0;
    std::int64_t origin_sample_ = 0;

    std::array<Tone, max_tones> tones_{};
    std::size_t tone_head_ = 0;  // index of the tone being rendered
    std::size_t tone_count_ = 0; // tones waiting or being rendered
    std::int64_t last_end_ = 0;  // end of the last tone added, in samples

    // Progress through the current tone.
    bool in_tone_ = false;
    Position next_edge_{};
    double level_ = 0.0; // the wave's value after the last step handed out

    std::int64_t position_ = 0;
    std::int64_t settled_ = 0; // the output stays at its final level from this sample on
    std::array<double, ring_size> deltas_{};
    double output_ = 0.0; // running sum of the deltas: the current output value
};

} // namespace zv::host
