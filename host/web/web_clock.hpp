// The web host's time line: queue ticks since the local midnight of the start day. It follows
// the page's monotonic clock (milliseconds), or, for tests, it is virtual as in the replay tool:
// it starts at a given clock tick and moves only when the game waits for sound or sleeps.
#pragma once

#include "host/time_units.hpp"

namespace zv::host {

// Whole queue ticks in `milliseconds` (floor).
QueueTicks queue_ticks_of_milliseconds(double milliseconds);
// Milliseconds in `ticks` queue ticks.
double milliseconds_of_queue_ticks(QueueTicks ticks);

class WebClock {
public:
    // A clock at `start` queue ticks when the monotonic clock reads `start_ms`.
    static WebClock following(QueueTicks start, double start_ms);
    // A virtual clock at `start` queue ticks.
    static WebClock virtual_from(QueueTicks start);

    bool is_virtual() const { return virtual_; }

    QueueTicks now(double now_ms) const;

    // How long from `now_ms` until tick `until` begins (0 when it has).
    double milliseconds_until(QueueTicks until, double now_ms) const;

    // A virtual clock moves on to `until` (never back); a following one is not touched.
    void reach(QueueTicks until);

private:
    WebClock(QueueTicks start, double start_ms, bool is_virtual)
        : start_(start), start_ms_(start_ms), virtual_(is_virtual) {}

    QueueTicks start_;
    double start_ms_;
    bool virtual_;
};

} // namespace zv::host
