// A real-time host's time line: queue ticks since the local midnight of the start day,
// following the monotonic clock from an offset read from local time once, at start. For tests
// it may be virtual instead, as in the replay tool: it starts at a given tick and moves only
// when the host's waits reach their end, at once.
#pragma once

#include "host/time_units.hpp"

#include <chrono>
#include <cstdint>

namespace zv::host {

// Whole queue ticks in a duration of `nanoseconds` (floor; no overflow for any duration
// std::chrono::steady_clock can hold).
QueueTicks queue_ticks_of_nanoseconds(std::int64_t nanoseconds);

class HostClock {
public:
    // Follows the monotonic clock.
    HostClock();
    // A virtual clock at queue tick `start`.
    static HostClock virtual_at(QueueTicks start);

    bool is_virtual() const { return virtual_; }

    QueueTicks now() const { return at(std::chrono::steady_clock::now()); }
    // The queue tick at the steady-clock instant `instant`.
    QueueTicks at(std::chrono::steady_clock::time_point instant) const;

    // The steady-clock instant at which queue tick t begins (on a virtual clock every tick is
    // due now: it gets there by reach()).
    std::chrono::steady_clock::time_point time_of(QueueTicks t) const;

    // A wait until `t` begins: a virtual clock moves on to t at once (never back); one that
    // follows the monotonic clock is not touched.
    void reach(QueueTicks t);

private:
    HostClock(QueueTicks start, bool is_virtual);

    std::chrono::steady_clock::time_point start_;
    QueueTicks start_ticks_ = 0;
    bool virtual_ = false;
};

} // namespace zv::host
