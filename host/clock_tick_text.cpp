/*
 * Parses decimal text into a tick of the clock day, refusing a number past the day's last tick.
 */
#include "host/clock_tick_text.hpp"

#include "host/decimal_digits.hpp"
#include "host/time_units.hpp"

#include <charconv>

namespace zv::host {

std::optional<std::int64_t> clock_tick_of_text(std::string_view text) {
    // from_chars alone would accept a leading minus sign.
    if (!all_digits(text)) {
        return std::nullopt;
    }
    std::int64_t tick = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), tick);
    if (error != std::errc{} || end != text.data() + text.size() || tick >= clock_ticks_per_day) {
        return std::nullopt;
    }
    return tick;
}

} // namespace zv::host
