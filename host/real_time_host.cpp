#include "host/real_time_host.hpp"

#include <algorithm>

namespace zv::host {

QueueTicks RealTimeHost::now() {
    return run_ahead_.now(real_now());
}

void RealTimeHost::paint() {
    if (frame_ == nullptr) {
        return;
    }
    if (const Frame* picture = run_ahead_.picture(*frame_, real_now())) {
        present(*picture);
    }
}

std::optional<KeyEvent> RealTimeHost::read_key(KeyReader reader) {
    // Keys are read on the real clock: it catches up with the game first.
    if (!wait_until(run_ahead_.caught_up_at(), Wait::sound)) {
        return std::nullopt;
    }
    key_read_begins(reader);
    for (;;) {
        if (!take_events_until(real_now())) {
            return std::nullopt;
        }
        if (reader == KeyReader::title && bank_given()) {
            return KeyEvent::of_key(Key::bank_given);
        }
        if (!keys_.empty()) {
            const KeyEvent key = keys_.front();
            keys_.pop_front();
            return key;
        }
        paint();
        if (!take_events_until(std::nullopt)) {
            return std::nullopt;
        }
    }
}

bool RealTimeHost::wait_until(QueueTicks until, Wait reason) {
    for (bool first = true;; first = false) {
        if (!take_events_until(real_now())) {
            return false;
        }
        // Also when the wait ends at once: the picture is the game's at this point of its
        // time line, and it is shown now or, the game being ahead, when its time comes.
        paint();
        const QueueTicks real = real_now();
        if (real >= until) {
            return true;
        }
        if (first) {
            wait_begins(reason);
        }
        // Woken for the end of the wait or for a picture that is due before it.
        QueueTicks wake = until;
        if (const auto due = run_ahead_.next_picture_due()) {
            wake = std::max(real + 1, std::min(wake, *due));
        }
        if (!take_events_until(wake)) {
            return false;
        }
    }
}

bool RealTimeHost::wait_for_sound(QueueTicks until) {
    const QueueTicks end = run_ahead_.sound_wait_end(until);
    if (real_now() >= end) {
        // Over already, as after a tune's first note: the game hands over its next note before
        // the picture is painted, by the wait that follows. A new picture (a verdict's) can take
        // longer to paint on a loaded machine than the first note lasts.
        if (!take_events_until(real_now())) {
            return false;
        }
        if (frame_ != nullptr) {
            run_ahead_.picture(*frame_, real_now());
        }
    } else if (!wait_until(end, Wait::sound)) {
        return false;
    }
    run_ahead_.reached(until);
    return true;
}

bool RealTimeHost::sleep_until(QueueTicks until) {
    return wait_until(std::max(until, run_ahead_.caught_up_at()), Wait::sleep);
}

void RealTimeHost::sound_starts() {
    paint();
}

} // namespace zv::host
