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
    EXPECT_GE(span, std::chrono::microseconds(171'641));
    EXPECT_LE(span, std::chrono::microseconds(171'642));
}

} // namespace
