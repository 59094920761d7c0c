/*
 * Turns tones into timed host entries by chaining each start to the end of the entry before it.
 * The deque of future starts limits how far add() runs ahead, while the last entry tells
 * wait_foreground() and play_out() how long to block. A wait the host reports as failed ends in
 * HostClosed.
 */
#include "console/sound_queue.hpp"

#include "console/host_closed.hpp"

#include <algorithm>

namespace zv::console {

namespace {

void wait_for_sound(host::Host& host, QueueTicks until) {
    if (!host.wait_for_sound(until)) {
        throw HostClosed{};
    }
}

} // namespace

SoundQueue::SoundQueue(host::Host& host) : host_(host) {}

void SoundQueue::forget_started(QueueTicks now) {
    while (!waiting_starts_.empty() && waiting_starts_.front() <= now) {
        waiting_starts_.pop_front();
    }
}

void SoundQueue::add(const Tone& tone) {
    if (!last_ || last_->end() <= host_.now()) {
        host_.sound_starts();
    }
    QueueTicks now = host_.now();
    forget_started(now);
    while (waiting_starts_.size() >= capacity) {
        const QueueTicks until = waiting_starts_.front();
        wait_for_sound(host_, until);
        // The oldest entry has started once the wait is over, whatever the host's clock says.
        now = std::max(host_.now(), until);
        forget_started(now);
    }

    host::SoundEntry entry;
    // With the last end at 500, a tone added at 480 starts at 500 and counts as waiting; added at
    // 520, it starts at once.
    entry.start = last_ ? std::max(now, last_->end()) : now;
    entry.divisor = tone.divisor;
    entry.sound_ticks = tone.sound_ticks;
    entry.silent_ticks = tone.silent_ticks;
    host_.play(entry);
    if (entry.start > now) {
        waiting_starts_.push_back(entry.start);
    }
    last_ = entry;
}

void SoundQueue::wait_foreground() {
    if (!last_) {
        return;
    }
    // An entry from 100 to 104 gives max(100, 94) = 100, so a very short one is still waited for
    // until it starts.
    const QueueTicks until = std::max(last_->start, last_->end() - foreground_tail);
    if (until > host_.now()) {
        wait_for_sound(host_, until);
    }
}

void SoundQueue::wait_clock_ticks(int ticks) {
    // The division drops the part of the current tick already gone, so waiting one tick usually
    // takes less than a full tick.
    const QueueTicks until =
        (host_.now() / queue_ticks_per_clock_tick + ticks) * queue_ticks_per_clock_tick;
    wait_for_sound(host_, until);
}

void SoundQueue::play_out() {
    if (last_ && last_->end() > host_.now()) {
        if (!host_.sleep_until(last_->end())) {
            throw HostClosed{};
        }
    }
}

} // namespace zv::console
