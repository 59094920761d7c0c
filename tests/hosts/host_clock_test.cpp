/*
 * Checks the conversion of nanoseconds to queue ticks, the clock in its real and virtual modes,
 * and the reading of a tick of the day from text. A real clock moves with the steady clock, while
 * a virtual one stands still until reach() carries it forward. Each test builds its own clocks, so
 * their order does not matter.
 */
#include "host/clock_tick_text.hpp"
#include "host/host_clock.hpp"

#include <gtest/gtest.h>

namespace {

using zv::host::queue_ticks_of_nanoseconds;

TEST(HostClock, NanosecondsToWholeQueueTicks) {
    // One queue tick is 2048 / 1193182 s = 1716.4 us.
    struct Case {
        std::int64_t ns;
        std::int64_t ticks;
    };
    // The result is floored, not cut towards zero: -1 ns lies in tick -1. One tick lasts about
    // 1,716,419 ns, so 1,716,400 is still tick 0 and 1,716,500 is tick 1.
    const Case cases[] = {
        {0, 0},
        {1'716'400, 0},
        {1'716'500, 1},
        {1'000'000'000, 582},                   // 582.608 ticks a second
        {86'400'000'000'000, 50'337'365},       // a day: 50337365.6
        {3'600'000'000'000'000, 2'097'390'234}, // 1000 hours, far beyond 64-bit products
        {-1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(queue_ticks_of_nanoseconds(c.ns), c.ticks) << c.ns;
    }
}

TEST(HostClock, FollowsTheMonotonicClockFromLocalTimeOfDay) {
    const zv::host::HostClock clock;
    const zv::QueueTicks t = clock.now();
    EXPECT_GE(t, 0);
    EXPECT_LT(t, zv::queue_ticks_per_day);
    // Tick t + 100 begins 100 * 2048 / 1193182 s = 171641.04 us after tick t.
    EXPECT_GT(clock.time_of(t + 100), std::chrono::steady_clock::now());
    const auto span = clock.time_of(t + 100) - clock.time_of(t);
    // The one-microsecond band around 171641.04 leaves room for rounding at both ends of the span.
    EXPECT_GE(span, std::chrono::microseconds(171'641));
    EXPECT_LE(span, std::chrono::microseconds(171'642));
}

TEST(HostClock, AVirtualClockMovesOnlyToTheEndOfAWaitAndNeverBack) {
    zv::host::HostClock clock = zv::host::HostClock::virtual_at(25'168'640);
    EXPECT_TRUE(clock.is_virtual());
    EXPECT_EQ(clock.now(), 25'168'640);
    // Every tick is due now: a wait gets there by reach() alone.
    const auto due = clock.time_of(25'168'640 + 583);
    EXPECT_LE(due, std::chrono::steady_clock::now());
    clock.reach(25'168'640 + 583);
    EXPECT_EQ(clock.now(), 25'168'640 + 583);
    // A reach() to an earlier tick must leave the clock where it is.
    clock.reach(25'168'640);
    EXPECT_EQ(clock.now(), 25'168'640 + 583);

    zv::host::HostClock real;
    EXPECT_FALSE(real.is_virtual());
    const zv::QueueTicks t = real.now();
    // 100,000 ticks are about 171 seconds ahead, so a real clock that obeyed reach() would be
    // caught here.
    real.reach(t + 100'000);
    EXPECT_LT(real.now(), t + 100'000);
}

TEST(ClockTickText, DigitsOfATickOfTheDayOnly) {
    using zv::host::clock_tick_of_text;
    EXPECT_EQ(clock_tick_of_text("0"), 0);
    EXPECT_EQ(clock_tick_of_text("786520"), 786520);
    EXPECT_EQ(clock_tick_of_text("1573039"), 1573039);
    EXPECT_EQ(clock_tick_of_text("0001"), 1);
    for (const char* text :
         {"", "1573040", "-1", "+5", " 5", "5 ", "1e3", "99999999999999999999"}) {
        EXPECT_FALSE(clock_tick_of_text(text)) << '"' << text << '"';
    }
}

} // namespace
