// The web host's time line: queue ticks since the local midnight of the start day. It follows
// the page's monotonic clock (milliseconds), or, for tests, it is virtual as in the replay tool:
// it starts at a given clock tick and moves only when the game waits for sound or sleeps.
// A paced virtual clock's waits still take their time on the page's clock, paced from where the
// one before should have ended: a late wake-up is made up by the next wait of the same run, up to
// `virtual_catch_up_ms`, so that a tune's notes are handed over on time on a loaded machine. An
// unpaced one's waits end at once, as the replay tool's do.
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
    // A virtual clock at `start` queue ticks, its waits paced from `start_ms`.
    static WebClock paced_from(QueueTicks start, double start_ms);
    // A virtual clock at `start` queue ticks whose waits take no time on the page's clock.
    static WebClock unpaced_from(QueueTicks start);

    bool is_virtual() const { return kind_ != Kind::following; }

    QueueTicks now(double now_ms) const;

    // How long from `now_ms` until tick `until` begins (0 when it has).
    double milliseconds_until(QueueTicks until, double now_ms) const;

    // A virtual clock moves on to `until` (never back), reached at `now_ms`; a following one is
    // not touched.
    void reach(QueueTicks until, double now_ms);

    // How far behind its pace a virtual clock's waits make up; further behind, as after a key
    // read, the next wait is paced afresh.
    static constexpr double virtual_catch_up_ms = 250.0;

private:
    enum class Kind { following, paced, unpaced };

    WebClock(QueueTicks start, double start_ms, Kind kind)
        : start_(start), start_ms_(start_ms), kind_(kind) {}

    QueueTicks start_;
    double start_ms_;
    Kind kind_;
};

} // namespace zv::host
