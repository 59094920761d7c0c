/*
 * Runs music strings through parse_music and compares the resulting tones, the state left behind
 * and the position of errors. Parsing starts from a given MusicState and returns the updated one,
 * so consecutive strings are chained by passing the state on. Variables are supplied as name and
 * text pairs that a string plays with X, a name and a semicolon. Expected tones are written as
 * divisor, sounding ticks and silent ticks; the divisors come from an octave 0 table that is
 * halved for each octave up.
 */
#include "console/music_string.hpp"
#include "console/note_divisors.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace zv::console {
namespace {

using Tones = std::vector<Tone>;

ParsedMusic parse_ok(std::string_view text, const MusicState& state = {},
                     std::span<const MusicVariable> variables = {}) {
    auto result = parse_music(text, state, variables);
    // An unexpected rejection is recorded and an empty result returned, because std::get on the
    // wrong alternative would throw and hide the reason.
    if (auto* error = std::get_if<MusicError>(&result)) {
        ADD_FAILURE() << "\"" << text << "\" rejected at " << error->position << ": "
                      << error->reason;
        return {};
    }
    return std::get<ParsedMusic>(result);
}

MusicError parse_error(std::string_view text, const MusicState& state = {},
                       std::span<const MusicVariable> variables = {}) {
    auto result = parse_music(text, state, variables);
    if (!std::holds_alternative<MusicError>(result)) {
        ADD_FAILURE() << "\"" << text << "\" accepted";
        return {};
    }
    return std::get<MusicError>(result);
}

TEST(MusicString, Divisors) {
    EXPECT_EQ(octave_zero_divisors[2], 16070); // D
    EXPECT_EQ(octave_zero_divisors[3], 15225); // E flat
    EXPECT_EQ(octave_zero_divisors[5], 13559); // F
    EXPECT_EQ(octave_zero_divisors[7], 12052); // G
    EXPECT_EQ(octave_zero_divisors[9], 10847); // A
    // Every step, B to the next C included, is close to an equal-tempered semitone.
    for (int note = 0; note < notes_per_octave; ++note) {
        // The step in cents, where an equal-tempered semitone is 100. After B the table wraps to
        // the C of octave 0, so its divisor is halved to stand for the C above.
        const double step =
            1200.0 * std::log2(static_cast<double>(note_divisor(note)) /
                               (octave_zero_divisors[static_cast<std::size_t>((note + 1) % 12)] /
                                (note == 11 ? 2.0 : 1.0)));
        EXPECT_GT(step, 90.0) << note;
        EXPECT_LT(step, 110.0) << note;
    }
    // 1193182 Hz is the input clock of the PC timer. A of octave 2 has the divisor 10847 / 4 =
    // 2711, which gives about 440.1 Hz.
    EXPECT_NEAR(1193182.0 / note_divisor(2 * 12 + 9), 440.0, 0.2); // A of octave 2
    EXPECT_EQ(note_divisor(0), 18106);
    EXPECT_EQ(note_divisor(highest_note), 9627 / 64);
}

// Default state: foreground, T120 (1165 ticks a whole note), O4, L4, normal.
struct Case {
    const char* text;
    Tones tones;
};

TEST(MusicString, TonesOfStrings) {
    // Divisions drop the remainder. A quarter is 1165 / 4 = 291 ticks; normal style leaves an
    // eighth silent (36) and sounds 255, staccato leaves a quarter silent (72), legato nothing.
    // Each dot adds half of the previous addition: "C4..." lasts 291 + 145 + 72 + 36 = 544. Pauses
    // have divisor 0 and are wholly silent. An accidental may cross the octave: "O3C-" is the B of
    // octave 2, 9627 / 4 = 2406. N counts from 1 at the C of octave 0, so N49 is the C of octave
    // 4.
    const Case cases[] = {
        {"O 3C", {{2263, 255, 36}}},
        {"E-", {{951, 255, 36}}},
        {"D#", {{951, 255, 36}}},
        {"D+", {{951, 255, 36}}},
        {"L10C", {{1131, 102, 14}}},
        {"T180L10C", {{1131, 68, 9}}},
        {"L1C", {{1131, 1020, 145}}},
        {"L64C", {{1131, 16, 2}}},
        {"C1", {{1131, 1020, 145}}},
        {"C64", {{1131, 16, 2}}},
        {"T32L1C", {{1131, 3823, 546}}},
        {"T255C64", {{1131, 7, 1}}},
        {"P4", {{0, 0, 291}}},
        {"P1P64", {{0, 0, 1165}, {0, 0, 18}}},
        {"C.", {{1131, 382, 54}}},
        {"C..", {{1131, 445, 63}}},
        {"C4...", {{1131, 476, 68}}},
        {"P8.", {{0, 0, 217}}},
        {"MLC.", {{1131, 436, 0}}},
        {"MSC", {{1131, 219, 72}}},
        {"MSMNC", {{1131, 255, 36}}},
        {"O0<C", {{18106, 255, 36}}},
        {"O0<<>C", {{9053, 255, 36}}},
        {"O6>C", {{282, 255, 36}}},
        {"O6>>B", {{150, 255, 36}}},
        {"<C>>C", {{2263, 255, 36}, {565, 255, 36}}},
        {"N0", {{0, 0, 291}}},
        {"N0.", {{0, 0, 436}}},
        {"N1", {{18106, 255, 36}}},
        {"N49", {{1131, 255, 36}}},
        {"N84", {{150, 255, 36}}},
        {"O3C-", {{2406, 255, 36}}},
        {"O5B#", {{282, 255, 36}}},
        {"c d\te\nf", {{1131, 255, 36}, {1004, 255, 36}, {898, 255, 36}, {847, 255, 36}}},
        {"C 8,;C\n8", {{1131, 127, 18}, {1131, 127, 18}}},
        {"o2 t 180 ; l8 , g", {{3013, 85, 12}}},
        {"", {}},
        {" ,;", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_ok(c.text).tones, c.tones) << c.text;
    }
}

TEST(MusicString, StateAfterString) {
    // At T180 a whole note is 776 ticks, so P2 gives 388, P8 97 and P24 32. MB makes the first
    // state member true.
    const ParsedMusic fanfare = parse_ok("MBT180o2P2P8L8GGGL2E-P24P8L8FFFL2D");
    const Tones expected = {{0, 0, 388},    {0, 0, 97},      {3013, 85, 12}, {3013, 85, 12},
                            {3013, 85, 12}, {3806, 340, 48}, {0, 0, 32},     {0, 0, 97},
                            {3389, 85, 12}, {3389, 85, 12},  {3389, 85, 12}, {4017, 340, 48}};
    EXPECT_EQ(fanfare.tones, expected);
    EXPECT_EQ(fanfare.state, (MusicState{true, 180, 2, 2, Articulation::normal}));

    // Differs from the default state in every member but the tempo's neighbours would not show a
    // reset, so a member that a string does not mention must come back unchanged.
    MusicState later{true, 180, 3, 8, Articulation::legato};
    EXPECT_EQ(parse_ok("MFMN", later).state, (MusicState{false, 180, 3, 8, Articulation::normal}));
    EXPECT_EQ(parse_ok("MS", later).state.articulation, Articulation::staccato);
    EXPECT_EQ(parse_ok("O0<", later).state.octave, 0);
    EXPECT_EQ(parse_ok("O6>>", later).state.octave, 6);
    // Notes by number and pauses leave the octave and length alone.
    EXPECT_EQ(parse_ok("N1P2C16", later).state, later);
}

// The feedback figures: "L10" (or "L12"), then "O", a blank and the octave, then "Xnote;".
TEST(MusicString, FeedbackFigures) {
    struct Figure {
        const char* note;
        const char* length;
        int octaves;
        int base;
        int ticks;
    };
    for (const Figure f : {Figure{"D", "L10", 4, 16070, 116}, Figure{"A", "L12", 6, 10847, 97}}) {
        const MusicVariable variables[] = {{"note", f.note}};
        MusicState state = parse_ok(f.length).state;
        for (int octave = 0; octave < f.octaves; ++octave) {
            // The octave is set in one string and used by the next, so the figure works only if
            // the state is handed on. The note D in octave 3 then has the divisor 16070 >> 3 =
            // 2008.
            state = parse_ok("O " + std::to_string(octave), state).state;
            const ParsedMusic note = parse_ok("Xnote;", state, variables);
            ASSERT_EQ(note.tones.size(), 1u);
            EXPECT_EQ(note.tones[0].divisor, f.base >> octave) << f.note << octave;
            EXPECT_EQ(note.tones[0].sound_ticks + note.tones[0].silent_ticks, f.ticks);
            state = note.state;
        }
        EXPECT_EQ(state.octave, f.octaves - 1);
    }
}

TEST(MusicString, Variables) {
    const MusicVariable variables[] = {{"note", "D"},
                                       {"up$", "O2 C"},
                                       {"two", "XNOTE;Xnote;"},
                                       {"bad", "C Q"},
                                       {"self", "Xself;"}};
    // Variable names match regardless of case.
    EXPECT_EQ(parse_ok("XNote;", {}, variables).tones, (Tones{{1004, 255, 36}}));
    EXPECT_EQ(parse_ok("Xtwo;C", {}, variables).tones.size(), 3u);
    const ParsedMusic up = parse_ok("Xup$;C", {}, variables);
    EXPECT_EQ(up.tones, (Tones{{4526, 255, 36}, {4526, 255, 36}}));
    // What a variable's text sets stays in force afterwards: O2 inside "up$" also lowers the C
    // that follows it.
    EXPECT_EQ(up.state.octave, 2);

    const MusicError bad = parse_error("CXbad;", {}, variables);
    // The position is that of the X in the outer string; the place inside the variable, 2 for the
    // Q in "C Q", appears in the reason.
    EXPECT_EQ(bad.position, 1u);
    EXPECT_NE(bad.reason.find("bad at 2"), std::string::npos) << bad.reason;
    // A variable that plays itself must end in an error at the outermost reference instead of
    // recursing without end.
    EXPECT_EQ(parse_error("C Xself;", {}, variables).position, 2u);
}

// Variables v0, v1, ...: each plays `next` times the one after it; the last one plays `last`.
class VariableChain {
public:
    // With count 3, next 2 and last "C", v0 is "Xv1;Xv1;", v1 is "Xv2;Xv2;" and v2 is "C".
    VariableChain(int count, int next, const std::string& last) {
        for (int i = 0; i < count; ++i) {
            std::string text;
            for (int k = 0; k < next && i + 1 < count; ++k) {
                text += 'X';
                text += name(i + 1);
                text += ';';
            }
            owned_.emplace_back(name(i), i + 1 < count ? text : last);
        }
        // Runs once owned_ has stopped growing, so no reallocation can move the strings that these
        // entries are made from.
        for (const auto& [n, t] : owned_) {
            variables_.push_back({n, t});
        }
    }
    std::span<const MusicVariable> variables() const { return variables_; }

private:
    static std::string name(int i) {
        std::string n = "v";
        n += std::to_string(i);
        return n;
    }
    std::vector<std::pair<std::string, std::string>> owned_;
    std::vector<MusicVariable> variables_;
};

TEST(MusicString, NestingAndExpansionLimits) {
    // A chain exactly as long as the limit still plays; one variable more is rejected, at the X
    // that started it.
    const VariableChain deepest(max_variable_nesting, 1, "C");
    EXPECT_EQ(parse_ok("Xv0;", {}, deepest.variables()).tones.size(), 1u);
    const VariableChain too_deep(max_variable_nesting + 1, 1, "C");
    EXPECT_EQ(parse_error("Xv0;", {}, too_deep.variables()).position, 0u);
    // Each level plays the next one twice: 2^13 references in all, none of them too deep.
    const VariableChain doubling(14, 2, "");
    EXPECT_NE(parse_error("CXv0;", {}, doubling.variables()).reason.find("too many"),
              std::string::npos);
    EXPECT_EQ(parse_error("CXv0;", {}, doubling.variables()).position, 1u);
}

TEST(MusicString, RejectedStringsNameThePosition) {
    struct Rejection {
        const char* text;
        std::size_t position;
    };
    const MusicVariable variables[] = {{"note", "D"}};
    // A bad number is reported at its first digit, even after a blank ("O 7" at 2), and a missing
    // one where it was expected. A note pushed out of the octave range is reported at its letter,
    // not its sign ("O0C-" at 2). The 20-digit tempo does not fit in 64 bits and must be rejected,
    // not wrapped into range. A blank may stand before a length but not before a dot, and a
    // carriage return is not skipped as a line feed is.
    const Rejection cases[] = {
        {"Q", 0},    {"CQ", 1},     {"C R", 2},      {".", 0},
        {"C .", 2},  {"C+#", 2},    {"\r", 0},       {"T31", 1},
        {"T256", 1}, {"T", 1},      {"T x", 2},      {"T99999999999999999999", 1},
        {"O7", 1},   {"O 7", 2},    {"O", 1},        {"O,3", 1},
        {"L0", 1},   {"L65", 1},    {"C0", 1},       {"C65", 1},
        {"P", 1},    {"P0", 1},     {"P65", 1},      {"N", 1},
        {"N85", 1},  {"M", 1},      {"MQ", 1},       {"O0C-", 2},
        {"O6B#", 2}, {"Xnope;", 1}, {"CX", 2},       {"X", 1},
        {"X;", 1},   {"Xnote", 5},  {"Xnote C;", 5}, {"CDEFGAB T300", 9},
    };
    for (const Rejection& r : cases) {
        const MusicError error = parse_error(r.text, {}, variables);
        EXPECT_EQ(error.position, r.position) << r.text << ": " << error.reason;
        EXPECT_FALSE(error.reason.empty()) << r.text;
    }
}

} // namespace
} // namespace zv::console
