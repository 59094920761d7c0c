#include "host/synth/square_wave_synth.hpp"

#include "host/synth/bessel_i0.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace zv::host {
namespace {

// Output samples per queue tick: 48000 * 2048 / 1193182, kept as an exact fraction.
constexpr std::int64_t samples_num = SquareWaveSynth::sample_rate * timer_periods_per_queue_tick;
constexpr std::int64_t samples_den = timer_hz;

// Positions between samples are counted in units of 1 / (2 * 1193182) sample, so that a half
// period of any divisor (divisor * 24000 / 1193182 samples) is a whole number of units.
constexpr std::int64_t fraction_unit = 2 * timer_hz;

// Tones above this divisor's frequency (about 20 kHz) are inaudible and beyond the band.
constexpr int lowest_divisor = 60;

// The band-limited step: the running integral of a Kaiser-windowed sinc low-pass filter of
// cutoff 21.4 kHz and half-width 31 samples. It rises from 0 at -31 samples to 1 at +31 and
// lets through less than -90 dB above 23.8 kHz, so that what a step puts above the Nyquist
// frequency (24 kHz) does not fold back.
constexpr int half_width = 31;
constexpr double cutoff = 21400.0 / SquareWaveSynth::sample_rate; // cycles per sample
constexpr double kaiser_beta = 9.0;
constexpr int phases = 512; // table rows per sample of step position

// A step at sample i + phase changes output sample i + first_tap + m by taps[m].
constexpr int first_tap = 1 - half_width;
constexpr int tap_count = 64;

double windowed_sinc(double x) {
    const double r = x / half_width;
    if (r <= -1.0 || r >= 1.0) {
        return 0.0;
    }
    const double arg = 2.0 * cutoff * x;
    const double sinc =
        arg == 0.0 ? 1.0 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
    return 2.0 * cutoff * sinc * bessel_i0(kaiser_beta * std::sqrt(1.0 - r * r)) /
           bessel_i0(kaiser_beta);
}

// Rows 0 to phases of tap_count taps: row r is a step at phase r / phases. The taps of a row
// add up to 1, so the output settles exactly at the wave's level.
class StepTable {
public:
    StepTable() : taps_((phases + 1) * tap_count) {
        // The step on a grid of 1/phases samples from -half_width to +half_width.
        constexpr int grid = 2 * half_width * phases;
        std::vector<double> step(grid + 1);
        const double h = 1.0 / phases;
        step[0] = 0.0;
        for (std::size_t k = 0; k < grid; ++k) {
            const double x = -half_width + static_cast<double>(k) * h;
            const double simpson =
                (windowed_sinc(x) + 4.0 * windowed_sinc(x + h / 2) + windowed_sinc(x + h)) * h / 6;
            step[k + 1] = step[k] + simpson;
        }
        const double total = step[grid];
        for (double& s : step) {
            s /= total;
        }
        // The step's value at m - r / phases samples.
        auto at = [&](int m, int r) {
            const int k = (m + half_width) * phases - r;
            return k <= 0 ? 0.0 : k >= grid ? 1.0 : step[static_cast<std::size_t>(k)];
        };
        for (int r = 0; r <= phases; ++r) {
            for (int t = 0; t < tap_count; ++t) {
                const int m = first_tap + t;
                taps_[index(r, t)] = at(m, r) - at(m - 1, r);
            }
        }
    }

    const double* row(int r) const { return &taps_[index(r, 0)]; }

private:
    // Tap t of row r; both are never negative.
    static std::size_t index(int r, int t) { return static_cast<std::size_t>(r * tap_count + t); }

    std::vector<double> taps_;
};

const StepTable& step_table() {
    static const StepTable table;
    return table;
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

SquareWaveSynth::SquareWaveSynth(float amplitude) : amplitude_(amplitude) {
    static_assert(lookahead >= -first_tap);
}

void SquareWaveSynth::prepare() {
    step_table();
}

void SquareWaveSynth::set_origin(QueueTicks tick, std::int64_t sample) {
    origin_tick_ = tick;
    origin_sample_ = sample;
}

void SquareWaveSynth::Position::advance(Position step) {
    sample += step.sample;
    fraction += step.fraction;
    if (fraction >= fraction_unit) {
        fraction -= fraction_unit;
        ++sample;
    }
}

std::int64_t SquareWaveSynth::sample_of(QueueTicks t) const {
    return origin_sample_ + floor_div((t - origin_tick_) * samples_num, samples_den);
}

bool SquareWaveSynth::add(const SoundEntry& entry) {
    if (entry.is_pause() || entry.sound_ticks <= 0 || entry.divisor < lowest_divisor) {
        return true;
    }
    // Tones never overlap: one that starts before the last one ends is cut.
    const std::int64_t first = std::max(sample_of(entry.start), last_end_);
    const std::int64_t end = sample_of(entry.start + entry.sound_ticks);
    if (end <= first || end + first_tap + tap_count <= position_) {
        return true;
    }
    if (tone_count_ == max_tones) {
        return false;
    }
    const std::int64_t half = static_cast<std::int64_t>(entry.divisor) * sample_rate;
    Tone& tone = tones_[(tone_head_ + tone_count_) % max_tones];
    tone.first = first;
    tone.end = end;
    tone.half_period = {half / fraction_unit, half % fraction_unit};
    ++tone_count_;
    last_end_ = end;
    return true;
}

bool SquareWaveSynth::idle() const {
    return tone_count_ == 0 && position_ >= settled_;
}

std::int64_t SquareWaveSynth::quiet_from() const {
    return std::max(settled_, tone_count_ > 0 ? last_end_ + first_tap + tap_count : 0);
}

bool SquareWaveSynth::next_step(Position& at, double& height) {
    if (tone_count_ == 0) {
        return false;
    }
    const Tone& tone = tones_[tone_head_];
    if (!in_tone_) {
        // The wave starts high half a sample before the tone's first sample.
        at = {tone.first - 1, fraction_unit / 2};
        height = amplitude_;
        level_ = amplitude_;
        next_edge_ = at;
        next_edge_.advance(tone.half_period);
        in_tone_ = true;
        return true;
    }
    const Position stop{tone.end - 1, fraction_unit / 2};
    // An edge less than a sample before the stop would leave a sliver of a half period: it is
    // left out, and the last half period runs on to the stop.
    const bool edge_fits =
        next_edge_.sample + 1 < stop.sample ||
        (next_edge_.sample + 1 == stop.sample && next_edge_.fraction <= stop.fraction);
    if (edge_fits) {
        at = next_edge_;
        height = -2.0 * level_;
        level_ = -level_;
        next_edge_.advance(tone.half_period);
        return true;
    }
    at = stop;
    height = -level_;
    level_ = 0.0;
    in_tone_ = false;
    tone_head_ = (tone_head_ + 1) % max_tones;
    --tone_count_;
    return true;
}

void SquareWaveSynth::add_step(Position at, double height) {
    const double x = static_cast<double>(at.fraction) * phases / fraction_unit;
    const int r = std::min(static_cast<int>(x), phases - 1);
    const double w = x - r;
    const double* lower = step_table().row(r);
    const double* upper = step_table().row(r + 1);
    const std::int64_t base = at.sample + first_tap;
    for (int t = 0; t < tap_count; ++t) {
        const double v = height * ((1.0 - w) * lower[t] + w * upper[t]);
        // Taps for samples already written go to the next one, so the level still comes right.
        const std::int64_t n = std::max(base + t, position_);
        deltas_[static_cast<std::size_t>(n) & (ring_size - 1)] += v;
    }
    settled_ = std::max({settled_, base + tap_count, position_ + 1});
}

void SquareWaveSynth::add_steps_before(std::int64_t limit) {
    while (tone_count_ > 0) {
        // The next step's first tap must fall before the limit; peek at the tone's progress.
        const Tone& tone = tones_[tone_head_];
        const std::int64_t next_sample =
            in_tone_ ? std::min(next_edge_.sample, tone.end - 1) : tone.first - 1;
        if (next_sample + first_tap >= limit) {
            return;
        }
        Position at;
        double height = 0.0;
        next_step(at, height);
        add_step(at, height);
    }
}

void SquareWaveSynth::render_block(float* out, std::size_t count) {
    if (idle()) {
        std::fill(out, out + count, 0.0f);
        position_ += static_cast<std::int64_t>(count);
        output_ = 0.0;
        return;
    }
    add_steps_before(position_ + static_cast<std::int64_t>(count));
    for (std::size_t k = 0; k < count; ++k) {
        double& delta = deltas_[static_cast<std::size_t>(position_) & (ring_size - 1)];
        output_ += delta;
        delta = 0.0;
        // The steps of a tone add up to 0; what rounding leaves of them (far below -200 dBFS)
        // is dropped, so that silence is exactly 0.
        if (std::abs(output_) < 1e-12 || (tone_count_ == 0 && position_ >= settled_)) {
            output_ = 0.0;
        }
        out[k] = static_cast<float>(output_);
        ++position_;
    }
}

void SquareWaveSynth::render(float* out, std::size_t count) {
    while (count > 0) {
        const std::size_t block = std::min(count, max_block);
        render_block(out, block);
        out += block;
        count -= block;
    }
}

} // namespace zv::host
