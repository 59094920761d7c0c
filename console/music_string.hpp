// The music-string language: turns a string of commands into tones and pauses, and the music
// state they leave. Pure: no sound, no waiting.
//
// Commands (upper and lower case alike):
//   MB, MF         background / foreground playing from now on
//   MN, ML, MS     each note sounds for d - floor(d/8), d, or d - floor(d/4) of its d ticks
//   T n            tempo, n quarter notes a minute, 32 to 255
//   O n            octave, 0 to 6
//   < >            octave down / up; past octave 0 or 6 they leave the octave where it is
//   L n            default length: 1/n of a whole note, 1 to 64
//   P n            a pause of length n, 1 to 64
//   A to G         a note of the current octave; "-" right after the letter lowers it a
//                  semitone, "#" or "+" raises it; an optional length 1 to 64 may follow.
//                  C flat and B sharp cross into the octave below and above; below C of
//                  octave 0 and above B of octave 6 the string is rejected.
//   N n            note n, 0 to 84: n >= 1 is the semitone n - 1 counted from C of octave 0,
//                  0 is a pause; both at the default length
//   .              right after a note or pause (or its length): a dot adds half of the
//                  previous addition, rounded down in queue ticks: d, d + floor(d/2),
//                  d + floor(d/2) + floor(floor(d/2)/2), ...
//   Xname;         plays the text of the variable `name` in its place; names are letters,
//                  digits, "_" and "$", matched in upper and lower case alike
// Blanks (space, tab, line feed) before a command or a number, and "," or ";" between
// commands, are skipped. A note or pause of length n lasts floor(floor(139825 / T) / n)
// queue ticks at tempo T.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zv::console {

enum class Articulation { normal, legato, staccato };

struct MusicState {
    bool background = false;
    int tempo = 120;
    int octave = 4;
    int length = 4;
    Articulation articulation = Articulation::normal;

    bool operator==(const MusicState&) const = default;
};

// One tone or pause, with its durations in queue ticks. Divisor 0: a pause (sound_ticks 0).
struct Tone {
    int divisor = 0;
    int sound_ticks = 0;
    int silent_ticks = 0;

    bool operator==(const Tone&) const = default;
};

struct MusicVariable {
    std::string_view name;
    std::string_view text;
};

// The tones of a valid string, and the music state after it.
struct ParsedMusic {
    std::vector<Tone> tones;
    MusicState state;
};

// Why a string was rejected. `position` is the 0-based byte offset in the string of the first
// byte that cannot be accepted (the string's length when it ends in the middle of a command);
// for an error inside a variable's text it is the offset of the "X" that refers to it, and
// `reason` says where inside the variable it lies.
struct MusicError {
    std::size_t position = 0;
    std::string reason;
};

// Variables may refer to other variables up to this depth (which stops self-reference) and a
// string may expand at most this many variable references in all.
inline constexpr int max_variable_nesting = 16;
inline constexpr int max_variable_expansions = 4096;

// Queue ticks of a note or pause of length `length` at tempo `tempo`.
constexpr int duration_ticks(int tempo, int length) {
    return 139825 / tempo / length;
}

std::variant<ParsedMusic, MusicError> parse_music(std::string_view text, const MusicState& state,
                                                  std::span<const MusicVariable> variables);

} // namespace zv::console
