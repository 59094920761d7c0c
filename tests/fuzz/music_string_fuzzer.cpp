// Any bytes as a music string, with up to three variables for "X": the string is rejected or
// parsed, and every parsed tone and the state it leaves stay within the language's ranges.
//
// Input: the string, then NUL-separated pairs of variable name and text.
#include "console/music_string.hpp"
#include "console/note_divisors.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace zv::console;

void fail(const char* what) {
    std::fprintf(stderr, "music string fuzzer: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok) {
        fail(what);
    }
}

// The shortest and longest tone: length 64 at tempo 255, and length 1 at tempo 32 with as many
// dots as there are (each adds half of the previous addition, so less than doubling it).
constexpr int shortest_ticks = duration_ticks(255, 64);
constexpr int longest_ticks = 2 * duration_ticks(32, 1) - 1;

bool is_note_divisor(int divisor) {
    for (int note = 0; note <= highest_note; ++note) {
        if (note_divisor(note) == divisor) {
            return true;
        }
    }
    return false;
}

// `normal_only`: no "M" command can have changed the articulation from its start, normal.
void check_tone(const Tone& tone, bool normal_only) {
    const int total = tone.sound_ticks + tone.silent_ticks;
    check(total >= shortest_ticks && total <= longest_ticks, "tone length out of range");
    check(tone.silent_ticks >= 0, "negative silence");
    if (tone.divisor == 0) {
        check(tone.sound_ticks == 0, "a pause that sounds");
        return;
    }
    check(is_note_divisor(tone.divisor), "divisor of no note");
    // Legato sounds all of it, normal all but an eighth, staccato all but a quarter.
    check(tone.sound_ticks <= total && tone.sound_ticks >= total - total / 4,
          "sounding part out of range");
    check(!normal_only || tone.sound_ticks == total - total / 8, "normal note not 7/8 sounding");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (parts.size() < 7) {
        const std::size_t end = input.find('\0', at);
        parts.push_back(input.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos) {
            break;
        }
        at = end + 1;
    }
    std::vector<MusicVariable> variables;
    for (std::size_t i = 1; i + 1 < parts.size(); i += 2) {
        variables.push_back(MusicVariable{parts[i], parts[i + 1]});
    }

    const MusicState start;
    const auto result = parse_music(parts[0], start, variables);
    if (const auto* error = std::get_if<MusicError>(&result)) {
        check(error->position <= parts[0].size(), "error position past the string");
        check(!error->reason.empty(), "error without a reason");
        return 0;
    }
    const auto& parsed = std::get<ParsedMusic>(result);
    const bool normal_only = input.find_first_of("Mm") == std::string_view::npos;
    for (const Tone& tone : parsed.tones) {
        check_tone(tone, normal_only);
    }
    const MusicState& state = parsed.state;
    check(state.tempo >= 32 && state.tempo <= 255, "tempo out of range");
    check(state.octave >= lowest_octave && state.octave <= highest_octave, "octave out of range");
    check(state.length >= 1 && state.length <= 64, "length out of range");
    return 0;
}
