// What a game's duration costs: its elapsed time in whole seconds, rounded down.
#pragma once

#include "console/clock.hpp"

#include <cmath>
#include <cstdint>

namespace zv::game {

// Within one day the elapsed time is end - start in single precision. A game that crosses
// midnight ends at a reading below its start; it is charged its real duration, taken from the
// tick difference modulo the ticks of one day, so that the same ticks cost what they cost within
// one day from midnight.
inline float elapsed_time(float start_time, float end_time) {
    const float elapsed = end_time - start_time;
    if (elapsed >= 0) {
        return elapsed;
    }
    const std::int64_t ticks = console::clock_tick_of_reading(end_time) -
                               console::clock_tick_of_reading(start_time) + clock_ticks_per_day;
    return console::clock_seconds(ticks % clock_ticks_per_day);
}

inline float time_penalty(float elapsed) {
    return std::floor(elapsed);
}

} // namespace zv::game
