// The square-wave synthesiser as a small WebAssembly module of its own, for the page's audio
// thread (site/synth-worklet.js): one synthesiser, driven through these functions. Queue ticks
// and sample positions travel as doubles, exact far beyond a day of either.
#include "host/synth/square_wave_synth.hpp"

#include <array>

namespace {

zv::host::SquareWaveSynth synth;
std::array<float, 1024> block;

} // namespace

extern "C" {

void zv_synth_set_origin(double tick, double sample) {
    synth.set_origin(static_cast<zv::QueueTicks>(tick), static_cast<std::int64_t>(sample));
}

double zv_synth_sample_of(double tick) {
    return static_cast<double>(synth.sample_of(static_cast<zv::QueueTicks>(tick)));
}

int zv_synth_add(double start, int divisor, int sound_ticks, int silent_ticks) {
    zv::host::SoundEntry entry;
    entry.start = static_cast<zv::QueueTicks>(start);
    entry.divisor = divisor;
    entry.sound_ticks = sound_ticks;
    entry.silent_ticks = silent_ticks;
    return synth.add(entry) ? 1 : 0;
}

int zv_synth_idle() {
    return synth.idle() ? 1 : 0;
}

double zv_synth_position() {
    return static_cast<double>(synth.position());
}

// Moves on by `count` samples of silence, while idle.
void zv_synth_skip(int count) {
    static std::array<float, 1024> scratch;
    const auto n = static_cast<std::size_t>(count) < scratch.size()
                       ? static_cast<std::size_t>(count)
                       : scratch.size();
    synth.render(scratch.data(), n);
}

// Renders the next `count` samples (at most 1024) and returns where they are.
float* zv_synth_render(int count) {
    const auto n = static_cast<std::size_t>(count) < block.size() ? static_cast<std::size_t>(count)
                                                                  : block.size();
    synth.render(block.data(), n);
    return block.data();
}
}
