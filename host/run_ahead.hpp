// How a real-time host keeps tunes on their time line when its thread is held up: a wait for
// sound may end up to `lead` before its time, so that the game hands over the next note while
// the note before it still has that much to sound. From then on the game's time line (now())
// stays at the end of that wait, ahead of the real clock, until the real clock catches up; the
// pictures the game hands over meanwhile are shown when the real clock reaches the time at
// which the game showed them, so that picture and sound stay together. A key read and any other
// wait first let the real clock catch up: the game never reads keys ahead of time.
#pragma once

#include "host/frame.hpp"
#include "host/time_units.hpp"

#include <deque>
#include <optional>

namespace zv::host {

class RunAhead {
public:
    // 146 queue ticks, about 250 ms: a stall of the game's thread of 100 ms, with room for
    // a late wake-up on a heavily loaded machine, still finds the next note handed over in time.
    static constexpr QueueTicks default_lead = 146;

    explicit RunAhead(QueueTicks lead = default_lead) : lead_(lead) {}

    // The game's time line at the real clock's `real`.
    QueueTicks now(QueueTicks real) const { return real < ahead_ ? ahead_ : real; }

    // The real tick at which a wait for sound until `until` ends.
    QueueTicks sound_wait_end(QueueTicks until) const { return until - lead_; }
    // A wait for sound until `until` is over: the game's time line stands there at least.
    void reached(QueueTicks until) {
        if (until > ahead_) {
            ahead_ = until;
        }
    }
    // The real tick at which the real clock has caught up with the game.
    QueueTicks caught_up_at() const { return ahead_; }

    // The picture to show at the real clock's `real` when the game hands over `latest`: the
    // latest itself once the real clock has caught up with the game, otherwise the last picture
    // whose time has come, or null while none has (what is on the screen stays).
    const Frame* picture(const Frame& latest, QueueTicks real);
    // The real tick at which a picture handed over earlier is due, if one waits.
    std::optional<QueueTicks> next_picture_due() const;

private:
    struct Deferred {
        QueueTicks due = 0;
        Frame frame;
    };
    // Pictures that may wait at once; a further one pushes out the oldest, which a later one
    // would replace on the screen within the lead anyway.
    static constexpr std::size_t max_deferred = 4;

    QueueTicks lead_;
    QueueTicks ahead_ = 0;
    bool given_ = false;
    std::uint64_t given_generation_ = 0;
    std::deque<Deferred> deferred_;
    std::optional<Frame> due_; // the last deferred picture whose time has come
};

} // namespace zv::host
