// The replay script: one item a line (key, type, wait, ticks); blank lines and lines starting
// with '#' are ignored.
#pragma once

#include "host/key_event.hpp"
#include "host/time_units.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zv::host {

struct ScriptKey {
    KeyEvent key;
};
struct ScriptWait {
    QueueTicks ticks = 0;
};
using ScriptItem = std::variant<ScriptKey, ScriptWait>;

struct ScriptError {
    int line = 0; // counted from 1
    std::string reason;
};

// Parses a whole script (UTF-8, a byte order mark before it allowed). On the first bad line,
// returns its error; the error shows at most an excerpt of what the line holds.
std::variant<std::vector<ScriptItem>, ScriptError> parse_script(std::string_view text);

// `wait S`: S seconds as queue ticks, S × 1193182 / 2048 rounded to the nearest tick, halves up.
// nullopt when S is not a non-negative decimal number of a sensible size.
std::optional<QueueTicks> parse_wait_seconds(std::string_view seconds);

} // namespace zv::host
