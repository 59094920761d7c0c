/*
 * Reads a music string from left to right and turns it into tones timed in queue ticks.
 * parse_music gives a Reader its own copy of the music state; read() then alternates between
 * skipping separators and running one command, which changes that state or appends a tone through
 * emit(). A state change therefore acts only on what follows it. A variable reference runs read()
 * again on the variable's text with the same state and tone list. Errors at any depth travel as a
 * thrown Rejected and leave parse_music as a returned MusicError.
 */
#include "console/music_string.hpp"

#include "console/note_divisors.hpp"
#include "host/decimal_digits.hpp"

#include <algorithm>
#include <optional>

namespace zv::console {

namespace {

// Carries a rejection out of the nested reading of a string and its variables.
struct Rejected {
    MusicError error;
};

// Larger than every upper limit, so that long runs of digits cannot overflow.
constexpr int number_ceiling = 1000000;

constexpr char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

constexpr bool is_name_char(char c) {
    const char u = upper(c);
    return (u >= 'A' && u <= 'Z') || host::is_digit(c) || c == '_' || c == '$';
}

// The sizes are compared first because std::equal takes no end for `b` and would read past it if
// `a` were longer.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return upper(x) == upper(y); });
}

// Semitone of each note letter above C.
constexpr int letter_semitone(char letter) {
    // The table starts at A while an octave starts at C, so A and B are its highest notes (9 and
    // 11). The letter must be an upper-case A to G; command() checks that before it calls note().
    constexpr int semitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    return semitones[letter - 'A'];
}

// The rest of `ticks` becomes silence in emit(). Of 291 ticks, staccato sounds 291 - 72 = 219 and
// normal 291 - 36 = 255.
int sounding_ticks(Articulation articulation, int ticks) {
    switch (articulation) {
    case Articulation::legato:
        return ticks;
    case Articulation::staccato:
        return ticks - ticks / 4;
    case Articulation::normal:
        break;
    }
    return ticks - ticks / 8;
}

class Reader {
public:
    // The state is taken by value, so a string rejected half-way leaves the caller's state as it
    // was.
    Reader(MusicState state, std::span<const MusicVariable> variables)
        : state_(state), variables_(variables) {}

    // Points the reader at `text` from its first byte. It overwrites text_, pos_ and depth_, so a
    // nested call must save and restore them; state_, tones_ and expansions_ carry on across
    // calls.
    void read(std::string_view text, int depth) {
        text_ = text;
        pos_ = 0;
        depth_ = depth;
        while (true) {
            skip_separators();
            if (pos_ == text_.size()) {
                return;
            }
            command();
        }
    }

    // Moves the tones out, so it can only be called on a Reader that is given up.
    ParsedMusic result() && { return ParsedMusic{std::move(tones_), state_}; }

private:
    [[noreturn]] void reject(std::size_t position, std::string reason) const {
        throw Rejected{MusicError{position, std::move(reason)}};
    }

    bool at_end() const { return pos_ == text_.size(); }
    // The '\0' at the end matches no command, mode letter, sign or dot, so callers can look ahead
    // without a bounds check of their own.
    char peek() const { return at_end() ? '\0' : text_[pos_]; }

    void skip_separators() {
        while (!at_end() && (is_blank(peek()) || peek() == ',' || peek() == ';')) {
            ++pos_;
        }
    }

    // The position of the first byte from `pos_` on that is not a blank.
    std::size_t after_blanks() const {
        std::size_t at = pos_;
        while (at < text_.size() && is_blank(text_[at])) {
            ++at;
        }
        return at;
    }

    // A number after optional blanks, or nullopt (and the blanks left unread) when none follows.
    std::optional<int> optional_number(int low, int high) {
        // pos_ moves only once a digit is found. In "C .", the blank stays unread, so emit() sees
        // no dot and the "." is then rejected as an unknown command.
        const std::size_t start = after_blanks();
        if (start == text_.size() || !host::is_digit(text_[start])) {
            return std::nullopt;
        }
        pos_ = start;
        int value = 0;
        while (host::is_digit(peek())) {
            // Capping after each digit keeps the next product at 10,000,009 or less, which fits an
            // int, and the capped value still fails the range check.
            value = std::min(value * 10 + (peek() - '0'), number_ceiling);
            ++pos_;
        }
        if (value < low || value > high) {
            reject(start,
                   "number out of range " + std::to_string(low) + " to " + std::to_string(high));
        }
        return value;
    }

    int number(int low, int high) {
        const auto value = optional_number(low, high);
        // Tests whether a number was read, not its value: the 0 in "N0" is valid.
        if (!value) {
            reject(after_blanks(), "missing number");
        }
        return *value;
    }

    void command() {
        // Kept for error positions, which must point at the command's first byte even after pos_
        // has moved on. read() calls this only with a byte left, so the step past it stays within
        // the text.
        const std::size_t start = pos_;
        const char c = upper(peek());
        ++pos_;
        switch (c) {
        case 'M':
            mode();
            return;
        case 'T':
            state_.tempo = number(32, 255);
            return;
        case 'O':
            state_.octave = number(lowest_octave, highest_octave);
            return;
        case '<':
            state_.octave = std::max(state_.octave - 1, lowest_octave);
            return;
        case '>':
            state_.octave = std::min(state_.octave + 1, highest_octave);
            return;
        case 'L':
            state_.length = number(1, 64);
            return;
        case 'P':
            emit(0, number(1, 64));
            return;
        case 'N': {
            const int n = number(0, highest_note + 1);
            // Note 0 has to be caught here, since n - 1 would be -1. N49 is semitone 48, C of
            // octave 4, with divisor 18106 >> 4 = 1131.
            emit(n == 0 ? 0 : note_divisor(n - 1), state_.length);
            return;
        }
        case 'X':
            variable(start);
            return;
        default:
            break;
        }
        if (c >= 'A' && c <= 'G') {
            note(start, c);
            return;
        }
        reject(start, "unknown command");
    }

    void mode() {
        switch (upper(peek())) {
        case 'B':
            state_.background = true;
            break;
        case 'F':
            state_.background = false;
            break;
        case 'N':
            state_.articulation = Articulation::normal;
            break;
        case 'L':
            state_.articulation = Articulation::legato;
            break;
        case 'S':
            state_.articulation = Articulation::staccato;
            break;
        default:
            // pos_ still stands on the bad letter, or at the string's length when "M" comes last.
            reject(pos_, "unknown music mode");
        }
        ++pos_;
    }

    void note(std::size_t start, char letter) {
        // In octave 4, C is 4 * 12 + 0 = 48, and "C-" becomes 47, B of octave 3, with no special
        // case for crossing octaves.
        int semitone = state_.octave * notes_per_octave + letter_semitone(letter);
        if (peek() == '-') {
            --semitone;
            ++pos_;
        } else if (peek() == '#' || peek() == '+') {
            ++semitone;
            ++pos_;
        }
        // Has to come before note_divisor(), which uses the number as a table index without
        // checking it. "C-" in octave 0 gives -1 and "B+" in octave 6 gives 84; both are rejected.
        if (semitone < 0 || semitone > highest_note) {
            reject(start, "note out of range");
        }
        const int length = optional_number(1, 64).value_or(state_.length);
        emit(note_divisor(semitone), length);
    }

    // Queues a note (divisor > 0) or a pause (divisor 0) of `length`, with the dots that follow.
    void emit(int divisor, int length) {
        // At tempo 120 and length 4 this is 1165 / 4 = 291 ticks. One dot adds 145 for 436, a
        // second adds 72 for 508. The additions shrink to 0, so the total stays below twice the
        // first duration however many dots follow.
        int addition = duration_ticks(state_.tempo, length);
        int ticks = addition;
        while (peek() == '.') {
            addition /= 2;
            ticks += addition;
            ++pos_;
        }
        const int sound = divisor == 0 ? 0 : sounding_ticks(state_.articulation, ticks);
        tones_.push_back(Tone{divisor, sound, ticks - sound});
    }

    void variable(std::size_t start) {
        const std::size_t name_start = pos_;
        while (is_name_char(peek())) {
            ++pos_;
        }
        const std::string_view name = text_.substr(name_start, pos_ - name_start);
        if (name.empty()) {
            reject(pos_, "missing variable name");
        }
        if (peek() != ';') {
            reject(pos_, "missing \";\" after the variable name");
        }
        ++pos_;
        // The first match wins when two variables have names that differ only in case.
        const auto found =
            std::find_if(variables_.begin(), variables_.end(),
                         [&](const MusicVariable& v) { return same_name(v.name, name); });
        if (found == variables_.end()) {
            reject(name_start, "unknown variable " + std::string(name));
        }
        // The string itself is depth 0, so text at depth 16 can still hold notes but no further
        // reference.
        if (depth_ >= max_variable_nesting) {
            reject(start, "variables nested too deeply");
        }
        // The depth limit alone would not stop texts that each refer to several others from
        // growing exponentially. The count is never reset within a string, so its 4097th reference
        // is rejected.
        if (++expansions_ > max_variable_expansions) {
            reject(start, "too many variable references");
        }

        const std::string_view outer_text = text_;
        const std::size_t outer_pos = pos_;
        const int outer_depth = depth_;
        try {
            read(found->text, depth_ + 1);
        } catch (Rejected& inner) {
            // The inner position counts within the variable's text, so it moves into the reason
            // and the "X" of this level takes its place. Nested variables repeat this at each
            // level. Nothing needs restoring here, as the whole parse ends.
            reject(start, "in variable " + std::string(name) + " at " +
                              std::to_string(inner.error.position) + ": " + inner.error.reason);
        }
        text_ = outer_text;
        pos_ = outer_pos;
        depth_ = outer_depth;
    }

    MusicState state_;
    std::span<const MusicVariable> variables_;
    std::vector<Tone> tones_;
    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    int expansions_ = 0;
};

} // namespace

std::variant<ParsedMusic, MusicError> parse_music(std::string_view text, const MusicState& state,
                                                  std::span<const MusicVariable> variables) {
    Reader reader(state, variables);
    try {
        reader.read(text, 0);
    } catch (Rejected& rejected) {
        return std::move(rejected.error);
    }
    return std::move(reader).result();
}

} // namespace zv::console
