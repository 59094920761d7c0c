/*
 * Converts between steady-clock instants and queue ticks through an anchor: one instant and the
 * tick that stood at it. Local time sets the anchor tick once; afterwards only steady-clock
 * differences count, so changing the wall clock does not move the time line. On a virtual clock
 * the anchor tick is itself the present, and reach() moves it forward.
 */
#include "host/host_clock.hpp"

#include "host/local_time.hpp"

namespace zv::host {
namespace {

// One queue tick is 2048 / 1193182 s = 1024 / 596591 s.
constexpr std::int64_t tick_num = 596591;
constexpr std::int64_t tick_den = 1'024'000'000'000; // nanoseconds

} // namespace

QueueTicks queue_ticks_of_nanoseconds(std::int64_t ns) {
    // Split so that the products stay within 64 bits.
    std::int64_t whole = ns / tick_den;
    std::int64_t rest = ns % tick_den;
    // Division truncates toward zero, so negative durations need this step to round down: -1 ns
    // becomes -596591 + 596590 = tick -1, not 0.
    if (rest < 0) {
        rest += tick_den;
        --whole;
    }
    return whole * tick_num + rest * tick_num / tick_den;
}

HostClock::HostClock() {
    const auto wall = std::chrono::system_clock::now();
    // Read right beside the wall clock, since both must stand for the same moment.
    start_ = std::chrono::steady_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
    const std::tm local = local_time(seconds);
    const auto since_second = wall - std::chrono::system_clock::from_time_t(seconds);
    const std::int64_t ns =
        (static_cast<std::int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) *
            1'000'000'000 +
        std::chrono::duration_cast<std::chrono::nanoseconds>(since_second).count();
    start_ticks_ = queue_ticks_of_nanoseconds(ns);
}

HostClock::HostClock(QueueTicks start, bool is_virtual)
    : start_(std::chrono::steady_clock::now()), start_ticks_(start), virtual_(is_virtual) {}

HostClock HostClock::virtual_at(QueueTicks start) {
    return {start, true};
}

void HostClock::reach(QueueTicks t) {
    if (virtual_ && t > start_ticks_) {
        start_ticks_ = t;
    }
}

QueueTicks HostClock::at(std::chrono::steady_clock::time_point instant) const {
    if (virtual_) {
        return start_ticks_;
    }
    const auto elapsed = instant - start_;
    return start_ticks_ +
           queue_ticks_of_nanoseconds(
               std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

std::chrono::steady_clock::time_point HostClock::time_of(QueueTicks t) const {
    if (virtual_) {
        return std::chrono::steady_clock::now();
    }
    // The first nanosecond at which now() reaches t: ceil((t - start) * 1024e9 / 596591).
    const QueueTicks ticks = t - start_ticks_;
    const std::int64_t whole = ticks / tick_num;
    const std::int64_t rest = ticks % tick_num;
    // Rounded up, where at() rounds down: tick 1 begins at 1716419 ns, and a wait ending at
    // 1716418 would still read tick 0.
    const std::int64_t ns = whole * tick_den + (rest * tick_den + tick_num - 1) / tick_num;
    return start_ + std::chrono::nanoseconds(ns);
}

} // namespace zv::host
