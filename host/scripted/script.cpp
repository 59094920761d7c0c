/*
 * Turns the text of a script into the list of key presses and waits that a scripted run works
 * through. parse_script() cuts the text into lines and gives each one that is neither blank nor a
 * comment to parse_line(), which appends its items or returns a reason. The first bad line ends
 * the parse with its number and that reason, and the items gathered so far are dropped. Both kinds
 * of wait, in seconds and in clock ticks, end up as queue ticks.
 */
#include "host/scripted/script.hpp"

#include "host/decimal_digits.hpp"
#include "host/input_excerpt.hpp"
#include "host/typed_text.hpp"

#include <array>
#include <optional>
#include <utility>

namespace zv::host {

namespace {

// Wide enough that every computation on the accepted numbers is exact.
__extension__ using Wide = __int128;

// Longest digit runs accepted, so that every computation stays exact in 128 bits.
constexpr std::size_t max_integer_digits = 12;
// With 12 digits on each side of the point, the joined number stays below 10^24, and twice that
// times timer_hz is about 2.4 * 10^30, far below the 1.7 * 10^38 that a signed 128-bit integer
// holds.
constexpr std::size_t max_fraction_digits = 12;

struct NamedKey {
    std::string_view name;
    KeyEvent key;
};

// Names match exactly, in lower case. The keys given as Key::other cannot be told apart once
// parsed: "up" and "f1" yield the same event.
constexpr std::array<NamedKey, 27> named_keys = {{
    {"enter", KeyEvent::of_char(13)},           {"esc", KeyEvent::of_char(27)},
    {"backspace", KeyEvent::of_char(8)},        {"tab", KeyEvent::of_char(9)},
    {"space", KeyEvent::of_char(32)},           {"left", KeyEvent::of_key(Key::left)},
    {"right", KeyEvent::of_key(Key::other)},    {"up", KeyEvent::of_key(Key::other)},
    {"down", KeyEvent::of_key(Key::other)},     {"home", KeyEvent::of_key(Key::other)},
    {"end", KeyEvent::of_key(Key::other)},      {"insert", KeyEvent::of_key(Key::other)},
    {"delete", KeyEvent::of_key(Key::other)},   {"pageup", KeyEvent::of_key(Key::other)},
    {"pagedown", KeyEvent::of_key(Key::other)}, {"f1", KeyEvent::of_key(Key::other)},
    {"f2", KeyEvent::of_key(Key::other)},       {"f3", KeyEvent::of_key(Key::other)},
    {"f4", KeyEvent::of_key(Key::other)},       {"f5", KeyEvent::of_key(Key::other)},
    {"f6", KeyEvent::of_key(Key::other)},       {"f7", KeyEvent::of_key(Key::other)},
    {"f8", KeyEvent::of_key(Key::other)},       {"f9", KeyEvent::of_key(Key::other)},
    {"f10", KeyEvent::of_key(Key::other)},      {"f11", KeyEvent::of_key(Key::other)},
    {"f12", KeyEvent::of_key(Key::other)},
}};

// The caller must have checked that there are only digits. Empty text gives 0, which
// parse_wait_seconds() relies on when there is no fraction.
Wide digits_value(std::string_view s) {
    Wide value = 0;
    for (char c : s) {
        value = value * 10 + (c - '0');
    }
    return value;
}

// The code page 850 keys of a UTF-8 text, or the reason it has none.
std::variant<std::vector<KeyEvent>, std::string> keys_of_text(std::string_view text) {
    TypedKeys typed = typed_keys(text);
    if (!typed.first_untyped) {
        return std::move(typed.keys);
    }
    if (!typed.first_untyped->utf8) {
        return std::string("text is not valid UTF-8");
    }
    return "character " + quoted_input(typed.first_untyped->text) + " is not in code page 850";
}

// An empty line counts as blank too.
bool is_blank_line(std::string_view line) {
    for (char c : line) {
        if (c != ' ' && c != '\t') {
            return false;
        }
    }
    return true;
}

// Parses one item line into `items`; returns the reason when the line is bad.
std::optional<std::string> parse_line(std::string_view line, std::vector<ScriptItem>& items) {
    // Only the first space separates; all later ones belong to the argument, so "type  a" with two
    // spaces types a space and then "a". A word with no space after it is refused, even a known
    // one.
    const std::size_t space = line.find(' ');
    const std::string_view word = line.substr(0, space);
    if (space == std::string_view::npos) {
        return "expected 'key K', 'type TEXT', 'wait S' or 'ticks N', got " + quoted_input(line);
    }
    const std::string_view argument = line.substr(space + 1);
    if (word == "key") {
        // Names are tried before the argument is taken as text. None is a single character, so no
        // character is hidden by a name.
        for (const NamedKey& named : named_keys) {
            if (named.name == argument) {
                items.emplace_back(ScriptKey{named.key});
                return std::nullopt;
            }
        }
        auto keys = keys_of_text(argument);
        if (auto* reason = std::get_if<std::string>(&keys)) {
            return "key: " + *reason;
        }
        const auto& list = std::get<std::vector<KeyEvent>>(keys);
        if (list.size() != 1) {
            return "key: " + quoted_input(argument) + " is neither one character nor a key name";
        }
        items.emplace_back(ScriptKey{list.front()});
        return std::nullopt;
    }
    if (word == "type") {
        auto keys = keys_of_text(argument);
        if (auto* reason = std::get_if<std::string>(&keys)) {
            return "type: " + *reason;
        }
        // Reached only when the whole text could be converted, so a bad character adds no keys at
        // all. Key names have no meaning here: "type left" gives four letters.
        for (const KeyEvent& key : std::get<std::vector<KeyEvent>>(keys)) {
            items.emplace_back(ScriptKey{key});
        }
        return std::nullopt;
    }
    if (word == "wait") {
        const auto ticks = parse_wait_seconds(argument);
        if (!ticks) {
            return "wait: " + quoted_input(argument) +
                   " is not a non-negative decimal number of seconds";
        }
        items.emplace_back(ScriptWait{*ticks});
        return std::nullopt;
    }
    if (word == "ticks") {
        if (!all_digits(argument) || argument.size() > max_integer_digits) {
            return "ticks: " + quoted_input(argument) + " is not a whole number of clock ticks";
        }
        items.emplace_back(ScriptWait{static_cast<QueueTicks>(digits_value(argument)) *
                                      queue_ticks_per_clock_tick});
        return std::nullopt;
    }
    return "unknown item " + quoted_input(word);
}

} // namespace

std::optional<QueueTicks> parse_wait_seconds(std::string_view seconds) {
    const std::size_t point = seconds.find('.');
    const std::string_view whole = seconds.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : seconds.substr(point + 1);
    // The fraction's digits are checked only when there is a point, so "5" is accepted without
    // one. The lengths are checked before any arithmetic, which keeps the computation below within
    // its range.
    if (!all_digits(whole) || whole.size() > max_integer_digits ||
        (point != std::string_view::npos && !all_digits(fraction)) ||
        fraction.size() > max_fraction_digits) {
        return std::nullopt;
    }
    Wide scale = 1;
    for (std::size_t i = 0; i < fraction.size(); ++i) {
        scale *= 10;
    }
    // Joins both parts into one integer over scale: "1.25" gives 1 * 100 + 25 = 125 with scale
    // 100.
    const Wide value = digits_value(whole) * scale + digits_value(fraction);
    // value / scale seconds × timer_hz / 2048, rounded half up.
    const Wide denominator = static_cast<Wide>(timer_periods_per_queue_tick) * scale;
    // Adding half of the doubled divisor before dividing does the rounding. For "0.5", value is 5
    // and denominator 2048 * 10 = 20480, so (11931820 + 20480) / 40960 gives 291 queue ticks.
    const Wide ticks = (2 * value * timer_hz + denominator) / (2 * denominator);
    return static_cast<QueueTicks>(ticks);
}

std::variant<std::vector<ScriptItem>, ScriptError> parse_script(std::string_view text) {
    // The byte order mark that some editors put before a UTF-8 text is not part of its first line.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::vector<ScriptItem> items;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Blank and comment lines are counted as well, so the number in an error is the one an
        // editor shows.
        ++number;
        // Drops the carriage return of a CRLF ending, which would otherwise become part of the
        // argument.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // The blank test must come first, because front() may not be called on an empty line. A
        // comment needs its # in the first column; after leading spaces it is parsed as an item
        // and refused.
        if (is_blank_line(line) || line.front() == '#') {
            continue;
        }
        if (auto reason = parse_line(line, items)) {
            return ScriptError{number, std::move(*reason)};
        }
    }
    return items;
}

} // namespace zv::host
