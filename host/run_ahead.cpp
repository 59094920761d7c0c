/*
 * Holds back pictures handed over while the game's time line runs ahead of the real clock, and
 * releases each once the real clock reaches its tick.
 */
#include "host/run_ahead.hpp"

#include <utility>

namespace zv::host {

const Frame* RunAhead::picture(const Frame& latest, QueueTicks real) {
    if (!given_ || latest.generation != given_generation_) {
        given_ = true;
        given_generation_ = latest.generation;
        if (ahead_ > real) {
            if (deferred_.size() == max_deferred) {
                deferred_.pop_front();
            }
            deferred_.push_back({ahead_, latest});
        } else {
            // Caught up: waiting pictures are older than `latest`, so showing them later would
            // step backwards.
            deferred_.clear();
            due_.reset();
        }
    }
    // With dues 10 and 12 at tick 13, only the second remains in `due_`.
    while (!deferred_.empty() && deferred_.front().due <= real) {
        due_ = std::move(deferred_.front().frame);
        deferred_.pop_front();
    }
    if (due_) {
        return &*due_;
    }
    return deferred_.empty() ? &latest : nullptr;
}

std::optional<QueueTicks> RunAhead::next_picture_due() const {
    if (deferred_.empty()) {
        return std::nullopt;
    }
    return deferred_.front().due;
}

} // namespace zv::host
