// The clock reading: seconds since midnight in whole clock ticks, as a single-precision number.
#pragma once

#include "host/time_units.hpp"

#include <cmath>
#include <cstdint>

namespace zv::console {

inline constexpr double seconds_per_clock_tick = 0.054925493219799;

// The product is taken in double precision and rounded once to single precision.
constexpr float clock_seconds(std::int64_t clock_tick_of_day) {
    return static_cast<float>(static_cast<double>(clock_tick_of_day) * seconds_per_clock_tick);
}

// The clock tick that a reading stands for. Readings of different ticks lie further apart than
// the rounding to single precision moves them, so rounding the quotient finds the tick again.
inline std::int64_t clock_tick_of_reading(float seconds) {
    return std::llround(static_cast<double>(seconds) / seconds_per_clock_tick);
}

} // namespace zv::console
