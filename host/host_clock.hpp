// A real-time host's time line: queue ticks since the local midnight of the start day,
// following the monotonic clock from an offset read from local time once, at start.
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
    HostClock();

    QueueTicks now() const { return at(std::chrono::steady_clock::now()); }
    // The queue tick at the steady-clock instant `instant`.
    QueueTicks at(std::chrono::steady_clock::time_point instant) const;

    // The steady-clock instant at which queue tick t begins.
    std::chrono::steady_clock::time_point time_of(QueueTicks t) const;

private:
    std::chrono::steady_clock::time_point start_;
    QueueTicks start_ticks_ = 0;
};

} // namespace zv::host
