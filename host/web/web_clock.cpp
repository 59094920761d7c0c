#include "host/web/web_clock.hpp"

#include <algorithm>
#include <cmath>

namespace zv::host {

// One queue tick is 2048 / 1193182 s.
constexpr double ticks_per_millisecond =
    static_cast<double>(timer_hz) / (static_cast<double>(timer_periods_per_queue_tick) * 1000.0);

QueueTicks queue_ticks_of_milliseconds(double milliseconds) {
    return static_cast<QueueTicks>(std::floor(milliseconds * ticks_per_millisecond));
}

double milliseconds_of_queue_ticks(QueueTicks ticks) {
    return static_cast<double>(ticks) / ticks_per_millisecond;
}

WebClock WebClock::following(QueueTicks start, double start_ms) {
    return {start, start_ms, false};
}

WebClock WebClock::virtual_from(QueueTicks start, double start_ms) {
    return {start, start_ms, true};
}

QueueTicks WebClock::now(double now_ms) const {
    if (virtual_) {
        return start_;
    }
    return start_ + queue_ticks_of_milliseconds(now_ms - start_ms_);
}

double WebClock::milliseconds_until(QueueTicks until, double now_ms) const {
    const QueueTicks current = now(now_ms);
    if (until <= current) {
        return 0.0;
    }
    if (virtual_) {
        // `start_ms_` is when the virtual clock should have reached `start_`.
        const double wait = milliseconds_of_queue_ticks(until - current);
        if (now_ms - start_ms_ > virtual_catch_up_ms) {
            return wait;
        }
        return std::max(0.0, start_ms_ + wait - now_ms);
    }
    // The first millisecond at which now() reaches `until`.
    return std::max(0.0, start_ms_ + milliseconds_of_queue_ticks(until - start_) - now_ms);
}

void WebClock::reach(QueueTicks until, double now_ms) {
    if (!virtual_ || until <= start_) {
        return;
    }
    const double due = start_ms_ + milliseconds_of_queue_ticks(until - start_);
    start_ms_ = now_ms - due > virtual_catch_up_ms ? now_ms : due;
    start_ = until;
}

} // namespace zv::host
