// zv_audio_analysis: measures the notes in a capture of the game's sound output (raw signed
// 16-bit little-endian mono samples at 48 kHz, as SDL's disk audio driver writes them) and
// checks them against the tunes the game schedules.
//
//   zv_audio_analysis [--notes] [--tune NAME=DIVISOR:SOUND:SILENT,...]... CAPTURE
//
// A note is a run of sound between silences. For every note it measures where the wave crosses
// half its level at the first and the last step (the band-limited steps of the output are
// symmetric, so these are the ideal edges, half a sample before the first and past the last
// sample of the tone), the frequency from its zero crossings, the largest spectral component
// that is not a multiple of the fundamental (an alias product) relative to the fundamental, and
// the gaps of silence inside it (underruns). Consecutive notes are matched to the tunes given
// with --tune (divisor, sounding queue ticks and silent queue ticks of each note, in order; a
// pause is 0:0:TICKS): a note of s ticks must last floor(phase + s * r) samples for a phase in [0,
// 1), r = 48000 * 2048 / 1193182, and the starts and ends of the notes of one tune must all lie on
// one such time line.
//
// Output, one record a line: "note ..." per note with --notes, "tune ..." per tune found, then
// "summary ..." and "tunes NAME COUNT ...". Exit status 0 when every note belongs to a tune and
// lasts what the schedule says, 1 otherwise, 2 for bad arguments or an unreadable capture.
#include "bench/fft.hpp"
#include "host/synth/bessel_i0.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double sample_rate = 48000.0;
constexpr double timer_hz = 1193182.0;
constexpr double samples_per_tick = sample_rate * 2048.0 / timer_hz;
// |sample| at or below this is silence (the output is exactly 0 between notes).
constexpr double quiet_level = 64.0;
// Silences shorter than this inside a run of sound are gaps in one note, not the space between
// two (the game's shortest space between notes is 12 queue ticks, about 990 samples).
constexpr std::size_t longest_gap = 512;
// A run of this many samples near 0 inside a note is a gap: a square wave crosses 0 in one.
constexpr std::size_t gap_run = 8;
// Samples left out of the spectrum at each end of a note, beyond the filter's reach.
constexpr std::size_t edge_margin = 64;
// The shape of the spectrum's window.
constexpr double kaiser_beta = 14.0;

struct ToneSpec {
    int divisor = 0;
    int sound = 0;
    int silent = 0;
};

struct Tune {
    std::string name;
    std::vector<ToneSpec> tones;
};

struct Note {
    std::size_t first = 0; // first sample of the run of sound
    std::size_t last = 0;  // last sample of the run of sound
    double level = 0.0;    // the wave's plateau, |sample|
    double onset = 0.0;    // where the first step crosses half the level
    double end = 0.0;      // where the last step crosses half the level
    double hz = 0.0;
    double alias_db = 0.0; // largest alias product relative to the fundamental
    int gaps = 0;
    bool unfinished = false; // runs into the end of the capture
    std::string tune;        // the tune it was matched to, if any
    bool length_ok = false;
};

[[noreturn]] void usage(const std::string& why) {
    std::fprintf(stderr,
                 "zv_audio_analysis: %s\nusage: zv_audio_analysis [--notes] "
                 "[--tune NAME=DIVISOR:SOUND:SILENT,...]... CAPTURE\n",
                 why.c_str());
    std::exit(2);
}

Tune parse_tune(const std::string& text) {
    const auto equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        usage("bad --tune " + text);
    }
    Tune tune{text.substr(0, equals), {}};
    std::stringstream rest(text.substr(equals + 1));
    std::string item;
    while (std::getline(rest, item, ',')) {
        ToneSpec t;
        char c1 = 0;
        char c2 = 0;
        std::stringstream fields(item);
        const bool read = static_cast<bool>(fields >> t.divisor >> c1 >> t.sound >> c2 >> t.silent);
        const bool pause = t.divisor == 0 && t.sound == 0;
        if (!read || c1 != ':' || c2 != ':' || t.silent < 0 ||
            (!pause && (t.divisor <= 0 || t.sound <= 0))) {
            usage("bad tone " + item + " in --tune " + text);
        }
        if (!pause) {
            tune.tones.push_back(t);
        } else if (!tune.tones.empty()) {
            // Silence like the silent ticks of the tone before it; a pause before the first
            // tone only delays the tune.
            tune.tones.back().silent += t.silent;
        }
    }
    if (tune.tones.empty()) {
        usage("empty --tune " + text);
    }
    return tune;
}

std::vector<double> read_capture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        usage("cannot read " + path);
    }
    std::vector<double> samples;
    unsigned char pair[2];
    while (in.read(reinterpret_cast<char*>(pair), 2)) {
        samples.push_back(static_cast<std::int16_t>(pair[0] | (pair[1] << 8)));
    }
    return samples;
}

// Runs of sound, silences shorter than longest_gap bridged.
std::vector<Note> find_notes(const std::vector<double>& x) {
    std::vector<Note> notes;
    std::size_t i = 0;
    while (i < x.size()) {
        while (i < x.size() && std::abs(x[i]) <= quiet_level) {
            ++i;
        }
        if (i == x.size()) {
            break;
        }
        Note note;
        note.first = i;
        std::size_t last_loud = i;
        while (i < x.size() && i - last_loud < longest_gap) {
            if (std::abs(x[i]) > quiet_level) {
                last_loud = i;
            }
            ++i;
        }
        note.last = last_loud;
        note.unfinished = x.size() - last_loud <= longest_gap;
        notes.push_back(note);
        i = last_loud + 1;
    }
    return notes;
}

double median_level(const std::vector<double>& x, const Note& n) {
    std::vector<double> levels;
    for (std::size_t i = n.first; i <= n.last; ++i) {
        levels.push_back(std::abs(x[i]));
    }
    std::nth_element(levels.begin(),
                     levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2), levels.end());
    return levels[levels.size() / 2];
}

// Where |x| crosses `half` between samples i - 1 and i.
double crossing(const std::vector<double>& x, std::size_t i, double half) {
    const double a = std::abs(x[i - 1]);
    const double b = std::abs(x[i]);
    const double t = a == b ? 0.0 : std::clamp((half - a) / (b - a), 0.0, 1.0);
    return static_cast<double>(i - 1) + t;
}

void measure_edges(const std::vector<double>& x, Note& n) {
    const double half = n.level / 2;
    std::size_t i = std::max<std::size_t>(n.first, 1);
    while (i <= n.last && std::abs(x[i]) < half) {
        ++i;
    }
    n.onset = crossing(x, i, half);
    std::size_t j = n.last;
    while (j > n.first && std::abs(x[j]) < half) {
        --j;
    }
    n.end = j + 1 < x.size() ? crossing(x, j + 1, half) : static_cast<double>(j);
}

// Frequency from the zero crossings between the first and the last step. The last crossing
// may close a half period cut short at the end of the tone, so it is left out.
void measure_frequency(const std::vector<double>& x, Note& n) {
    n.hz = 0.0;
    if (n.end < n.onset + 8) {
        return;
    }
    const auto from = static_cast<std::size_t>(n.onset) + 2;
    const auto to = static_cast<std::size_t>(n.end) - 1;
    std::vector<double> crossings;
    for (std::size_t i = from + 1; i < to; ++i) {
        if ((x[i - 1] < 0) != (x[i] < 0) && x[i] != 0) {
            crossings.push_back(static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]));
        }
    }
    if (crossings.size() < 3) {
        return;
    }
    const std::size_t halves = crossings.size() - 2;
    n.hz =
        static_cast<double>(halves) * sample_rate / (2.0 * (crossings[halves] - crossings.front()));
}

// The largest component away from every multiple of the fundamental, in dB below the
// fundamental's peak, from a Kaiser window over the steady part of the note. Its side lobes lie
// below the floor of 16-bit samples (about -110 dB for these notes); its main lobe reaches
// sqrt(1 + (beta / pi)^2), about 4.6, bins of the unpadded length to each side.
void measure_alias(const std::vector<double>& x, Note& n) {
    if (n.end < n.onset + 2 * edge_margin + 256 || n.hz <= 0) {
        n.alias_db = 0.0;
        return;
    }
    const auto from = static_cast<std::size_t>(n.onset) + edge_margin;
    const auto to = static_cast<std::size_t>(n.end) - edge_margin;
    const std::size_t length = to - from;
    std::size_t size = 1;
    while (size < 4 * length) {
        size <<= 1;
    }
    std::vector<std::complex<double>> a(size);
    for (std::size_t i = 0; i < length; ++i) {
        const double r = 2.0 * static_cast<double>(i) / static_cast<double>(length - 1) - 1.0;
        a[i] = x[from + i] *
               zv::host::bessel_i0(kaiser_beta * std::sqrt(std::max(0.0, 1.0 - r * r))) /
               zv::host::bessel_i0(kaiser_beta);
    }
    zv::bench::fft(a);
    const double bin_hz = sample_rate / static_cast<double>(size);
    // Components this close to a multiple of the fundamental belong to it.
    const double lobe_hz =
        (std::sqrt(1.0 + kaiser_beta * kaiser_beta / (std::numbers::pi * std::numbers::pi)) + 1.0) *
        sample_rate / static_cast<double>(length);
    double fundamental = 0.0;
    double alias = 0.0;
    for (std::size_t k = 1; k < size / 2; ++k) {
        const double f = static_cast<double>(k) * bin_hz;
        const double power = std::norm(a[k]);
        const double multiple = std::round(f / n.hz);
        const bool near_harmonic = std::abs(f - multiple * n.hz) <= lobe_hz;
        if (multiple == 1.0 && near_harmonic) {
            fundamental = std::max(fundamental, power);
        } else if (!near_harmonic && f > lobe_hz) {
            alias = std::max(alias, power);
        }
    }
    n.alias_db = alias > 0 ? 10.0 * std::log10(alias / fundamental) : -400.0;
}

int count_gaps(const std::vector<double>& x, const Note& n) {
    const double low = n.level / 8;
    int gaps = 0;
    std::size_t run = 0;
    for (auto i = static_cast<std::size_t>(n.onset) + 1; i < static_cast<std::size_t>(n.end); ++i) {
        run = std::abs(x[i]) < low ? run + 1 : 0;
        if (run == gap_run) {
            ++gaps;
        }
    }
    return gaps;
}

// The whole samples of the ideal edges: the first sample of the tone and one past its last.
long first_sample(const Note& n) {
    return std::lround(n.onset + 0.5);
}
long end_sample(const Note& n) {
    return std::lround(n.end + 0.5);
}

bool frequency_matches(const Note& n, int divisor) {
    return n.hz > 0 && std::abs(timer_hz / n.hz - divisor) < 0.5;
}

// The phases in [0, 1) for which floor(phase + offset) == value, intersected into [lo, hi).
void narrow(double& lo, double& hi, long value, double offset) {
    lo = std::max(lo, static_cast<double>(value) - offset);
    hi = std::min(hi, static_cast<double>(value) + 1.0 - offset);
}

struct TuneMatch {
    std::string name;
    std::size_t first_note = 0;
    std::size_t notes = 0;
    bool lengths_exact = true;
    bool on_time_line = true;
    double worst_offset = 0.0; // samples between a start and the tune's time line
};

TuneMatch check_tune(const Tune& tune, std::vector<Note>& notes, std::size_t at) {
    TuneMatch m{tune.name, at, tune.tones.size()};
    double lo = 0.0;
    double hi = 1.0;
    const long base = first_sample(notes[at]);
    double ticks = 0;
    for (std::size_t k = 0; k < tune.tones.size(); ++k) {
        Note& n = notes[at + k];
        const ToneSpec& t = tune.tones[k];
        const long length = end_sample(n) - first_sample(n);
        const double exact = t.sound * samples_per_tick;
        n.length_ok = length == static_cast<long>(std::floor(exact)) ||
                      length == static_cast<long>(std::floor(exact)) + 1;
        n.tune = tune.name;
        m.lengths_exact = m.lengths_exact && n.length_ok;
        narrow(lo, hi, first_sample(n) - base, ticks * samples_per_tick);
        narrow(lo, hi, end_sample(n) - base, (ticks + t.sound) * samples_per_tick);
        m.worst_offset =
            std::max(m.worst_offset, std::abs(static_cast<double>(first_sample(n) - base) -
                                              ticks * samples_per_tick));
        ticks += t.sound + t.silent;
    }
    m.on_time_line = lo < hi;
    return m;
}

std::vector<TuneMatch> match_tunes(const std::vector<Tune>& tunes, std::vector<Note>& notes) {
    std::vector<TuneMatch> found;
    std::size_t i = 0;
    while (i < notes.size()) {
        std::optional<TuneMatch> best;
        for (const Tune& tune : tunes) {
            if (i + tune.tones.size() > notes.size() ||
                (best && best->notes >= tune.tones.size())) {
                continue;
            }
            bool fits = true;
            for (std::size_t k = 0; k < tune.tones.size() && fits; ++k) {
                fits = !notes[i + k].unfinished &&
                       frequency_matches(notes[i + k], tune.tones[k].divisor);
            }
            if (fits) {
                best = check_tune(tune, notes, i);
            }
        }
        if (best) {
            i += best->notes;
            found.push_back(*best);
        } else {
            ++i;
        }
    }
    return found;
}

} // namespace

int main(int argc, char** argv) {
    bool list_notes = false;
    std::vector<Tune> tunes;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--notes") {
            list_notes = true;
        } else if (arg == "--tune" && i + 1 < argc) {
            tunes.push_back(parse_tune(argv[++i]));
        } else if (arg.starts_with("--tune=")) {
            tunes.push_back(parse_tune(arg.substr(7)));
        } else if (path.empty() && !arg.starts_with("--")) {
            path = arg;
        } else {
            usage("bad argument " + arg);
        }
    }
    if (path.empty()) {
        usage("no capture given");
    }
    const std::vector<double> x = read_capture(path);
    std::vector<Note> notes = find_notes(x);
    for (Note& n : notes) {
        n.level = median_level(x, n);
        measure_edges(x, n);
        measure_frequency(x, n);
        measure_alias(x, n);
        n.gaps = count_gaps(x, n);
    }
    const std::vector<TuneMatch> matches = match_tunes(tunes, notes);

    int finished = 0;
    int unmatched = 0;
    int length_errors = 0;
    int gaps = 0;
    double worst_alias = -400.0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const Note& n = notes[i];
        if (list_notes) {
            std::printf("note %zu first %ld samples %ld onset %.3f end %.3f hz %.3f divisor %.2f "
                        "level %.0f alias_db %.1f gaps %d tune %s%s\n",
                        i + 1, first_sample(n), end_sample(n) - first_sample(n), n.onset, n.end,
                        n.hz, n.hz > 0 ? timer_hz / n.hz : 0.0, n.level, n.alias_db, n.gaps,
                        n.tune.empty() ? "-" : n.tune.c_str(),
                        n.unfinished  ? " unfinished"
                        : n.length_ok ? ""
                                      : " length-error");
        }
        if (n.unfinished) {
            continue;
        }
        ++finished;
        gaps += n.gaps;
        worst_alias = std::max(worst_alias, n.alias_db);
        if (n.tune.empty()) {
            ++unmatched;
        } else if (!n.length_ok) {
            ++length_errors;
        }
    }
    int off_time_line = 0;
    std::map<std::string, int> counts;
    for (const Tune& t : tunes) {
        counts[t.name] = 0;
    }
    for (const TuneMatch& m : matches) {
        std::printf("tune %s note %zu notes %zu lengths %s time_line %s start_offset %.2f\n",
                    m.name.c_str(), m.first_note + 1, m.notes, m.lengths_exact ? "exact" : "wrong",
                    m.on_time_line ? "exact" : "off", m.worst_offset);
        ++counts[m.name];
        off_time_line += m.on_time_line ? 0 : 1;
    }
    std::printf("summary notes %d unfinished %zu unmatched %d length_errors %d off_time_line %d "
                "worst_alias_db %.1f underruns %d\n",
                finished, notes.size() - static_cast<std::size_t>(finished), unmatched,
                length_errors, off_time_line, worst_alias, gaps);
    std::printf("tunes");
    for (const auto& [name, count] : counts) {
        std::printf(" %s %d", name.c_str(), count);
    }
    std::printf("\n");
    return unmatched == 0 && length_errors == 0 && off_time_line == 0 && gaps == 0 ? 0 : 1;
}
