/*
 * Pins exact values of the seeded random generator and of the conversion from clock ticks to
 * seconds. The two meet in the dice test, which turns each tick of a day into a seed with
 * clock_seconds and draws five throws from it.
 */
#include "console/clock.hpp"
#include "console/random_generator.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace zv::console {
namespace {

TEST(RandomGenerator, KnownSequences) {
    struct Case {
        float seed;
        std::array<std::uint32_t, 5> halves; // state >> 1 after each step
    };
    const Case cases[] = {
        {0.0f, {0u, 67387907u, 1849087503u, 435039310u, 586093958u}},
        {43200.0f, {862314496u, 209822211u, 1042920975u, 1697418318u, 1151792518u}},
    };
    for (const Case& c : cases) {
        RandomGenerator random;
        random.reseed(c.seed);
        for (std::uint32_t half : c.halves) {
            // Dividing an integer below 2^31 by 2^31 is exact in a double, so equality needs no
            // tolerance.
            EXPECT_EQ(random.next(), static_cast<double>(half) / 2147483648.0) << c.seed;
        }
    }
}

TEST(RandomGenerator, EqualSeedsGiveEqualSequences) {
    RandomGenerator a;
    RandomGenerator b;
    a.reseed(1234.5f);
    b.reseed(1234.5f);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(a.next(), b.next());
    }
}

TEST(RandomGenerator, EveryClockTickOfADayThrowsDiceFromOneToSix) {
    RandomGenerator random;
    for (std::int64_t tick = 0; tick < clock_ticks_per_day; ++tick) {
        random.reseed(clock_seconds(tick));
        for (int die = 0; die < 5; ++die) {
            const double u = random.next();
            // Stays within 1 to 6 only while 0 <= u < 1; a u of exactly 1.0 would give 7.
            const double value = 1.0 + std::floor(6.0 * u);
            ASSERT_GE(value, 1.0) << tick;
            ASSERT_LE(value, 6.0) << tick;
        }
    }
}

TEST(Clock, ReadingIsRoundedOnceToSinglePrecision) {
    EXPECT_EQ(clock_seconds(0), 0.0f);
    // Floats just below 43200 lie 1/256 apart, so a value short by about 0.0011 rounds up to
    // 43200.
    EXPECT_EQ(clock_seconds(786520), 43200.0f); // 43199.9989... in double
    EXPECT_EQ(clock_seconds(1), static_cast<float>(0.054925493219799));
}

} // namespace
} // namespace zv::console
