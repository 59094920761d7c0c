// What a game's duration costs, within one day and across midnight.
#include "console/clock.hpp"
#include "game/time_penalty.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using zv::clock_ticks_per_day;
using zv::console::clock_seconds;
using zv::game::elapsed_time;
using zv::game::time_penalty;

float penalty_between(std::int64_t start_tick, std::int64_t end_tick) {
    // Clock readings start again at midnight, so both ticks are reduced to one day: an end tick of
    // clock_ticks_per_day + 100 is read as tick 100, below its start.
    return time_penalty(elapsed_time(clock_seconds(start_tick % clock_ticks_per_day),
                                     clock_seconds(end_tick % clock_ticks_per_day)));
}

TEST(TimePenalty, AcrossMidnightTheSameTicksCostWhatTheyCostFromMidnight) {
    // 91 ticks are 4.998 s; 1092 and 1093 ticks lie either side of a whole minute.
    for (const std::int64_t ticks : {1, 18, 19, 91, 200, 1092, 1093, 18206, 18207, 786519}) {
        const float from_midnight = penalty_between(0, ticks);
        for (const std::int64_t before_midnight : {std::int64_t{1}, std::int64_t{50}, ticks - 1}) {
            // The game has to end past midnight, at tick ticks - before_midnight of the new day,
            // so that must be at least 1; 18 ticks begun 50 before midnight would end on the same
            // day.
            if (before_midnight < 1 || before_midnight >= ticks) {
                continue;
            }
            const std::int64_t start = clock_ticks_per_day - before_midnight;
            EXPECT_EQ(penalty_between(start, start + ticks), from_midnight)
                << ticks << " ticks, starting " << before_midnight << " before midnight";
        }
    }
    // The fraction of a second is dropped: 4.998 s cost 4, and 200 ticks across midnight, about
    // 10.985 s, cost 10.
    EXPECT_EQ(penalty_between(0, 91), 4.0f);
    EXPECT_EQ(penalty_between(clock_ticks_per_day - 100, clock_ticks_per_day + 100), 10.0f);
}

TEST(TimePenalty, WithinOneDayItIsTheDifferenceOfTheReadings) {
    struct Case {
        std::int64_t start, end;
        float penalty;
    };
    const Case cases[] = {
        {786520, 786520 + 1092, 59.0f}, // 59.98 s from noon
        {786520, 786520 + 1093, 60.0f}, // 60.03 s
        {0, 0, 0.0f},
        {clock_ticks_per_day - 1093, clock_ticks_per_day - 1, 59.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(penalty_between(c.start, c.end), c.penalty) << c.start << " to " << c.end;
        // Both ticks lie in one day with the start not after the end, so the plain difference is
        // expected, with nothing added for a day.
        EXPECT_EQ(elapsed_time(clock_seconds(c.start), clock_seconds(c.end)),
                  clock_seconds(c.end) - clock_seconds(c.start));
    }
}

TEST(TimePenalty, EveryTickOfTheDayIsFoundAgainFromItsReading) {
    for (std::int64_t tick = 0; tick < clock_ticks_per_day; ++tick) {
        // ASSERT stops at the first tick that fails; EXPECT could report a whole day of them.
        ASSERT_EQ(zv::console::clock_tick_of_reading(clock_seconds(tick)), tick);
    }
}

} // namespace
