/*
 * Checks the square wave synth in time and in frequency. The time tests turn queue ticks into
 * sample numbers with their own formula, render a schedule and look at the edges of the tones, the
 * silence between them and the effect of the block size. The frequency tests render one long tone
 * per note, take a windowed FFT and measure how far the strongest bin outside the harmonics lies
 * below the fundamental. Wherever a synth is used, the order is set_origin, add, render, and
 * successive render calls continue one stream of samples.
 */
#include "bench/fft.hpp"
#include "host/synth/square_wave_synth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

using zv::QueueTicks;
using zv::host::SoundEntry;
using zv::host::SquareWaveSynth;

constexpr float amplitude = SquareWaveSynth::default_amplitude;

// The sample at which queue tick t starts, counted from `origin`.
std::int64_t expected_sample(QueueTicks t, QueueTicks origin) {
    // Multiplying before dividing keeps the fraction: a tick is about 82.39 samples, so 7 ticks
    // give 576 (576.7 rounded down), where 7 times a rounded 82 would give 574. Rounding each tick
    // from the origin also keeps errors from adding up over a long schedule.
    return (t - origin) * 48000 * 2048 / 1193182;
}

struct Note {
    std::string name;
    int divisor;
};

// Every note the game can play: D, E flat, F, G and A in octaves 0 to 6, and the beep.
std::vector<Note> game_notes() {
    const std::pair<const char*, int> bases[] = {
        {"D", 16070}, {"E-", 15225}, {"F", 13559}, {"G", 12052}, {"A", 10847}};
    std::vector<Note> notes;
    for (const auto& [name, k] : bases) {
        for (int octave = 0; octave <= 6; ++octave) {
            // The shift halves the divisor for each octave and drops the remainder, so A of octave
            // 5 is 10847 >> 5 = 338, not 338.97. The frequency tests use these same whole
            // divisors.
            notes.push_back({std::string(name) + std::to_string(octave), k >> octave});
        }
    }
    notes.push_back({"beep", 1492});
    return notes;
}

std::vector<float> render(SquareWaveSynth& synth, std::size_t count, std::size_t block) {
    std::vector<float> out(count);
    for (std::size_t at = 0; at < count; at += block) {
        // The last block is cut to what is left, so a block larger than count becomes a single
        // call and nothing is written past the end of the buffer.
        synth.render(out.data() + at, std::min(block, count - at));
    }
    return out;
}

// A schedule in the game's manner: tunes of notes with silent ticks, pauses, the beep joined
// to the next tone, and a long run of back-to-back notes.
std::vector<SoundEntry> sample_schedule(QueueTicks origin) {
    std::vector<SoundEntry> entries;
    // Starting 7 ticks late puts the first tone at sample 576, so the test can look at the sample
    // before it without a negative index.
    QueueTicks t = origin + 7;
    auto tone = [&](int divisor, int sound, int silent) {
        entries.push_back({t, divisor, sound, silent});
        t += sound + silent;
    };
    auto pause = [&](int ticks) {
        entries.push_back({t, 0, 0, ticks});
        t += ticks;
    };
    for (int octave = 0; octave <= 3; ++octave) {
        tone(16070 >> octave, 102, 14);
    }
    pause(50);
    for (int octave = 0; octave <= 5; ++octave) {
        tone(10847 >> octave, 85, 12);
    }
    pause(29);
    // With no silent ticks the next tone starts on the very tick at which the beep ends, which the
    // test for a gapless join depends on.
    tone(1492, 144, 0);
    tone(16070 >> 2, 50, 10);
    pause(33);
    const std::vector<Note> notes = game_notes();
    for (int i = 0; i < 200; ++i) {
        // The list has 36 entries and 7 shares no factor with 36, so the index jumps about yet
        // visits every note once in 36 steps; 200 steps go round more than five times.
        tone(notes[static_cast<std::size_t>(i * 7) % notes.size()].divisor, 68, 9);
    }
    return entries;
}

TEST(SquareWaveSynth, TonesFillExactlyTheirSamplesAndSilenceIsSilent) {
    const QueueTicks origin = 25'168'640 + 12'345; // about noon
    SquareWaveSynth synth;
    synth.set_origin(origin, 0);
    const std::vector<SoundEntry> entries = sample_schedule(origin);
    for (const SoundEntry& e : entries) {
        ASSERT_TRUE(synth.add(e));
    }
    // The 200 samples past the last entry keep the checks at and after its end inside the buffer.
    const std::size_t total =
        static_cast<std::size_t>(expected_sample(entries.back().end(), origin)) + 200;
    const std::vector<float> out = render(synth, total, 333);

    // Half the amplitude separates the tone from silence, with room for the ripple that a
    // band-limited step leaves on both sides of an edge.
    auto loud = [&](std::int64_t n) {
        return std::abs(out[static_cast<std::size_t>(n)]) > amplitude / 2;
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SoundEntry& e = entries[i];
        if (e.is_pause()) {
            continue;
        }
        const std::int64_t first = expected_sample(e.start, origin);
        const std::int64_t end = expected_sample(e.start + e.sound_ticks, origin);
        SCOPED_TRACE("entry " + std::to_string(i));
        // An edge is only tested where it borders on silence. Between joined tones the level may
        // already be high before the start, so the sample before it proves nothing.
        const bool silence_before =
            i == 0 || entries[i - 1].is_pause() || entries[i - 1].silent_ticks > 0;
        const bool silence_after = e.silent_ticks > 0;
        if (silence_before) {
            EXPECT_FALSE(loud(first - 1));
            EXPECT_TRUE(loud(first));
        }
        if (silence_after) {
            EXPECT_TRUE(loud(end - 1));
            EXPECT_FALSE(loud(end));
        }
        // Inside the tone the wave only crosses zero: never two quiet samples in a row.
        for (std::int64_t n = first; n + 1 < end; ++n) {
            ASSERT_TRUE(loud(n) || loud(n + 1)) << "gap at sample " << n;
        }
        // Between tones, once the band-limited steps have settled, the output is exactly 0.
        if (silence_after) {
            // The ripple of this tone's last step reaches into the silence from the left and that
            // of the next tone's first step from the right, so lookahead samples are left out at
            // both ends.
            const std::int64_t next = expected_sample(e.end(), origin);
            for (std::int64_t n = end + SquareWaveSynth::lookahead;
                 n < next - SquareWaveSynth::lookahead; ++n) {
                ASSERT_EQ(out[static_cast<std::size_t>(n)], 0.0f) << "sample " << n;
            }
        }
    }
    // The beep joins the tone after it without a gap.
    const auto beep = std::find_if(entries.begin(), entries.end(),
                                   [](const SoundEntry& e) { return e.divisor == 1492; });
    ASSERT_NE(beep, entries.end());
    // The search stops at the first beep, which the schedule always follows with another tone, so
    // the entry after it exists. The loop below runs across the join to the end of that tone.
    const SoundEntry& after = *(beep + 1);
    for (std::int64_t n = expected_sample(beep->start, origin);
         n + 1 < expected_sample(after.start + after.sound_ticks, origin); ++n) {
        ASSERT_TRUE(loud(n) || loud(n + 1)) << "gap at sample " << n;
    }
}

TEST(SquareWaveSynth, OutputDoesNotDependOnTheBlockSize) {
    std::vector<std::vector<float>> outputs;
    // 100000 exceeds the 60000 samples asked for, so that case renders everything in one call; 97
    // does not divide 60000 and ends on a partial block. Each size gets a fresh synth, because
    // rendering moves its position on.
    for (std::size_t block :
         {std::size_t{1}, std::size_t{97}, std::size_t{480}, std::size_t{100000}}) {
        SquareWaveSynth synth;
        synth.set_origin(1000, 0);
        for (const SoundEntry& e : sample_schedule(1000)) {
            ASSERT_TRUE(synth.add(e));
        }
        outputs.push_back(render(synth, 60000, block));
        // 60000 samples are about 728 ticks, which ends inside the third A of the schedule, so
        // tones are still waiting.
        EXPECT_FALSE(synth.idle());
    }
    for (std::size_t i = 1; i < outputs.size(); ++i) {
        EXPECT_EQ(outputs[i], outputs[0]);
    }
}

TEST(SquareWaveSynth, IsIdleAndSilentAfterTheLastTone) {
    SquareWaveSynth synth;
    synth.set_origin(0, 0);
    EXPECT_TRUE(synth.idle());
    synth.add({10, 1492, 144, 0});
    synth.add({154, 0, 0, 100}); // a pause
    EXPECT_FALSE(synth.idle());
    const std::int64_t end = expected_sample(154, 0);
    std::vector<float> out =
        render(synth, static_cast<std::size_t>(end) + SquareWaveSynth::lookahead + 2, 512);
    // The pause runs on to tick 254, but rendering stopped just after tick 154 (sample 12687). A
    // pause left in the queue must therefore not keep the synth from being idle.
    EXPECT_TRUE(synth.idle());
    EXPECT_EQ(out.back(), 0.0f);
    out = render(synth, 1000, 1000);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
}

struct Analysis {
    double alias_margin_db; // fundamental over the strongest component at no harmonic
    double level_dbfs;      // RMS level
};

constexpr std::size_t analysis_length = 1 << 16;

// A steady stretch of a tone of frequency f0, through a 4-term Blackman-Harris window
// (sidelobes at -92 dB). Every bin within 8 bins of a harmonic below 24 kHz (or of 0 Hz)
// belongs to it; what lies elsewhere is alias product.
Analysis analyse(const float* samples, double f0) {
    constexpr std::size_t n = analysis_length;
    std::vector<std::complex<double>> spectrum(n);
    double power = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = samples[i];
        // The level is summed before the window is applied, since the window would lower it.
        power += v * v;
        const double x = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        const double w =
            0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        spectrum[i] = v * w;
    }
    zv::bench::fft(spectrum);

    const double bin_hz = 48000.0 / static_cast<double>(n);
    // The input is real, so the upper half of the spectrum mirrors the lower; bins 0 to n/2 cover
    // 0 Hz to 24 kHz.
    std::vector<bool> harmonic(n / 2 + 1, false);
    for (double f = 0.0; f < 24000.0; f += f0) {
        // A bin is about 0.73 Hz wide, so the 3530.1 Hz of divisor 338 falls on bin 4820, and bins
        // 4812 to 4828 count as its fundamental.
        const auto centre = static_cast<std::int64_t>(std::lround(f / bin_hz));
        for (std::int64_t b = centre - 8; b <= centre + 8; ++b) {
            if (b >= 0 && b <= static_cast<std::int64_t>(n / 2)) {
                harmonic[static_cast<std::size_t>(b)] = true;
            }
        }
    }
    const auto f0_bin = static_cast<std::size_t>(std::lround(f0 / bin_hz));
    double fundamental = 0.0;
    // The unsigned subtraction needs a fundamental at bin 8 or above. The lowest note, divisor
    // 16070 at 74.2 Hz, lies at bin 101.
    for (std::size_t b = f0_bin - 8; b <= f0_bin + 8; ++b) {
        fundamental = std::max(fundamental, std::norm(spectrum[b]));
    }
    // The tiny start value keeps the division below finite when the bins between the harmonics
    // hold nothing.
    double alias = 1e-300;
    for (std::size_t b = 0; b <= n / 2; ++b) {
        if (!harmonic[b]) {
            alias = std::max(alias, std::norm(spectrum[b]));
        }
    }
    return {10.0 * std::log10(fundamental / alias),
            10.0 * std::log10(power / static_cast<double>(n))};
}

Analysis analyse_note(int divisor) {
    constexpr std::size_t skip = 4096;
    SquareWaveSynth synth;
    synth.set_origin(0, 0);
    // 900 ticks are 74149 samples, more than the 69632 rendered, so the tone does not end inside
    // the analysed stretch. The first 4096 samples are skipped to leave out its onset.
    synth.add({0, divisor, 900, 0});
    const std::vector<float> out = render(synth, skip + analysis_length, 4096);
    return analyse(out.data() + skip, 1193182.0 / divisor);
}

TEST(SquareWaveSynth, TheSpectrumShowsTheAliasesOfANaiveSquareWave) {
    // The check of the test below, on a square wave sampled without band-limiting: the fold
    // products of A of octave 5 stand about 30 dB below its fundamental.
    const double f0 = 1193182.0 / 338;
    std::vector<float> naive(analysis_length);
    for (std::size_t i = 0; i < naive.size(); ++i) {
        const double phase = std::fmod(static_cast<double>(i) * f0 / 48000.0, 1.0);
        naive[i] = phase < 0.5 ? amplitude : -amplitude;
    }
    // A margin under 40 dB here shows that the analysis can see aliases, without which passing the
    // 60 dB test would mean little.
    EXPECT_LT(analyse(naive.data(), f0).alias_margin_db, 40.0);
}

TEST(SquareWaveSynth, AliasProductsLieAtLeast60dBBelowTheFundamental) {
    double worst = 1e9;
    std::string report;
    for (const Note& note : game_notes()) {
        const Analysis a = analyse_note(note.divisor);
        char line[128];
        std::snprintf(line, sizeof line,
                      "%-5s divisor %5d %8.1f Hz  alias margin %6.1f dB  level %6.2f dBFS\n",
                      note.name.c_str(), note.divisor, 1193182.0 / note.divisor, a.alias_margin_db,
                      a.level_dbfs);
        report += line;
        EXPECT_GE(a.alias_margin_db, 60.0) << note.name;
        // The RMS level of a square wave equals its amplitude, so -12 dBFS stands for about 0.25
        // of full scale.
        EXPECT_NEAR(a.level_dbfs, -12.0, 1.0) << note.name;
        worst = std::min(worst, a.alias_margin_db);
    }
    std::printf("%sworst alias margin %.1f dB\n", report.c_str(), worst);
}

} // namespace
