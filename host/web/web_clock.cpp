/*
 * Converts between page milliseconds and queue ticks, and keeps a time line as one anchor: the
 * tick start_ paired with the page time start_ms_. A following clock never moves its anchor and
 * computes now() from it; a virtual one stands still at start_ until reach() moves it. A caller
 * asks milliseconds_until(), waits that long, then calls reach() with the same tick.
 */
#include "host/web/web_clock.hpp"

#include <algorithm>
#include <cmath>

namespace zv::host {

// One queue tick is 2048 / 1193182 s.
constexpr double ticks_per_millisecond =
    static_cast<double>(timer_hz) / (static_cast<double>(timer_periods_per_queue_tick) * 1000.0);

// A millisecond is about 0.58 of a tick, so 1 ms gives 0 ticks and 2 ms give 1.
QueueTicks queue_ticks_of_milliseconds(double milliseconds) {
    return static_cast<QueueTicks>(std::floor(milliseconds * ticks_per_millisecond));
}

double milliseconds_of_queue_ticks(QueueTicks ticks) {
    return static_cast<double>(ticks) / ticks_per_millisecond;
}

WebClock WebClock::following(QueueTicks start, double start_ms) {
    return {start, start_ms, Kind::following};
}

WebClock WebClock::paced_from(QueueTicks start, double start_ms) {
    return {start, start_ms, Kind::paced};
}

WebClock WebClock::unpaced_from(QueueTicks start) {
    return {start, 0.0, Kind::unpaced};
}

QueueTicks WebClock::now(double now_ms) const {
    if (is_virtual()) {
        return start_;
    }
    return start_ + queue_ticks_of_milliseconds(now_ms - start_ms_);
}

double WebClock::milliseconds_until(QueueTicks until, double now_ms) const {
    const QueueTicks current = now(now_ms);
    if (until <= current || kind_ == Kind::unpaced) {
        return 0.0;
    }
    if (kind_ == Kind::paced) {
        // `start_ms_` is when the virtual clock should have reached `start_`.
        const double wait = milliseconds_of_queue_ticks(until - current);
        if (now_ms - start_ms_ > virtual_catch_up_ms) {
            return wait;
        }
        // With start_ms_ at 1000, a wait worth 100 ms and now_ms at 1030, 70 ms are left.
        return std::max(0.0, start_ms_ + wait - now_ms);
    }
    // The first millisecond at which now() reaches `until`.
    return std::max(0.0, start_ms_ + milliseconds_of_queue_ticks(until - start_) - now_ms);
}

void WebClock::reach(QueueTicks until, double now_ms) {
    if (!is_virtual() || until <= start_) {
        return;
    }
    if (kind_ == Kind::unpaced) {
        start_ = until;
        return;
    }
    const double due = start_ms_ + milliseconds_of_queue_ticks(until - start_);
    // Anchoring at the due time carries lateness forward: due at 1100 and woken at 1110, the next
    // 100 ms wait lasts 90.
    start_ms_ = now_ms - due > virtual_catch_up_ms ? now_ms : due;
    start_ = until;
}

} // namespace zv::host
