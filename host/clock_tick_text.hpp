// A clock tick written as text, as the replay tool's --start-tick and the desktop program's
// test clock take it: ASCII digits only, 0 to 1573039 (the ticks of one clock day).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zv::host {

// The clock tick `text` names, or nullopt when it names none.
std::optional<std::int64_t> clock_tick_of_text(std::string_view text);

} // namespace zv::host
