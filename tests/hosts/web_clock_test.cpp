#include "host/web/web_clock.hpp"

#include <gtest/gtest.h>

namespace zv::host {
namespace {

TEST(WebClock, MillisecondsAndQueueTicks) {
    // 596591 queue ticks are exactly 1024 s.
    EXPECT_EQ(queue_ticks_of_milliseconds(1024000.0), 596591);
    EXPECT_EQ(queue_ticks_of_milliseconds(0.0), 0);
    EXPECT_EQ(queue_ticks_of_milliseconds(1.7), 0); // a queue tick is 1.716 ms
    EXPECT_EQ(queue_ticks_of_milliseconds(1.72), 1);
    EXPECT_NEAR(milliseconds_of_queue_ticks(596591), 1024000.0, 1e-6);
}

TEST(WebClock, FollowsThePagesClock) {
    const WebClock clock = WebClock::following(1000, 5000.0);
    EXPECT_EQ(clock.now(5000.0), 1000);
    EXPECT_EQ(clock.now(5000.0 + 1024000.0), 1000 + 596591);
    // The wait for 100 ticks is about 171.64 ms. The tiny addition absorbs floating-point
    // rounding, while 0.01 ms less must still fall short of the tick.
    const double wait = clock.milliseconds_until(1100, 5000.0);
    EXPECT_GE(clock.now(5000.0 + wait + 1e-6), 1100);
    EXPECT_LT(clock.now(5000.0 + wait - 0.01), 1100);
    EXPECT_EQ(clock.milliseconds_until(900, 5000.0), 0.0);
}

TEST(WebClock, VirtualMovesOnlyWhenItReachesAWait) {
    WebClock clock = WebClock::paced_from(25168640, 0.0);
    EXPECT_TRUE(clock.is_virtual());
    EXPECT_EQ(clock.now(0.0), 25168640);
    EXPECT_EQ(clock.now(99999.0), 25168640);
    EXPECT_NEAR(clock.milliseconds_until(25168640 + 596591, 12345.0), 1024000.0, 1e-6);
    clock.reach(25168727, 12345.0);
    EXPECT_EQ(clock.now(0.0), 25168727);
    clock.reach(25168000, 12345.0); // never back
    EXPECT_EQ(clock.now(0.0), 25168727);
}

TEST(WebClock, UnpacedWaitsEndAtOnce) {
    WebClock clock = WebClock::unpaced_from(25168640);
    EXPECT_TRUE(clock.is_virtual());
    EXPECT_EQ(clock.now(99999.0), 25168640);
    EXPECT_EQ(clock.milliseconds_until(25168640 + 596591, 12345.0), 0.0);
    clock.reach(25168640 + 596591, 12345.0);
    EXPECT_EQ(clock.now(0.0), 25168640 + 596591);
    clock.reach(25168000, 12345.0); // never back
    EXPECT_EQ(clock.now(0.0), 25168640 + 596591);
}

// A virtual clock's waits are paced from where the one before should have ended: a wake-up 30 ms
// late is made up by the next wait, one far behind (after a key read) is paced afresh.
TEST(WebClock, VirtualWaitsMakeUpALateWakeUp) {
    const QueueTicks note = 58; // about 99.6 ms
    const double note_ms = milliseconds_of_queue_ticks(note);
    WebClock clock = WebClock::paced_from(1000, 5000.0);
    EXPECT_NEAR(clock.milliseconds_until(1000 + note, 5000.0), note_ms, 1e-9);
    clock.reach(1000 + note, 5000.0 + note_ms + 30.0);
    EXPECT_NEAR(clock.milliseconds_until(1000 + 2 * note, 5000.0 + note_ms + 30.0), note_ms - 30.0,
                1e-9);
    // Woken 400 ms late: the next wait lasts its own length from then on.
    clock.reach(1000 + 2 * note, 5000.0 + 2 * note_ms + 400.0);
    EXPECT_NEAR(clock.milliseconds_until(1000 + 3 * note, 5000.0 + 2 * note_ms + 400.0), note_ms,
                1e-9);
    // A key read of ten seconds: the first wait after it takes its whole length.
    const double later = 5000.0 + 2 * note_ms + 400.0 + 10000.0;
    EXPECT_NEAR(clock.milliseconds_until(1000 + 3 * note, later), note_ms, 1e-9);
    EXPECT_EQ(clock.now(later), 1000 + 2 * note);
}

} // namespace
} // namespace zv::host
