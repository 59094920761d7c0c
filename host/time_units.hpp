// Units of time shared by every layer. The old PC timer ran at 1,193,182 Hz; the sound queue
// counted in steps of 2048 timer periods (queue ticks) and the clock in steps of 65536 (clock
// ticks), so one clock tick is exactly 32 queue ticks and one integer counter serves both.
#pragma once

#include <cstdint>

namespace zv {

using QueueTicks = std::int64_t;

inline constexpr std::int64_t timer_hz = 1193182;
inline constexpr std::int64_t timer_periods_per_queue_tick = 2048;
inline constexpr std::int64_t queue_ticks_per_clock_tick = 32;
// 86400 s × 1193182 / 65536 = 1573040.04: the clock wraps to 0 at midnight after this many ticks.
inline constexpr std::int64_t clock_ticks_per_day = 1573040;
inline constexpr QueueTicks queue_ticks_per_day = clock_ticks_per_day * queue_ticks_per_clock_tick;

// Clock ticks since midnight for a point on the (never wrapping) queue-tick time line.
constexpr std::int64_t clock_tick_of_day(QueueTicks t) {
    std::int64_t tick = t / queue_ticks_per_clock_tick;
    tick %= clock_ticks_per_day;
    return tick < 0 ? tick + clock_ticks_per_day : tick;
}

// The first queue tick of the clock tick after the one that holds t.
constexpr QueueTicks start_of_next_clock_tick(QueueTicks t) {
    return (t / queue_ticks_per_clock_tick + 1) * queue_ticks_per_clock_tick;
}

} // namespace zv
