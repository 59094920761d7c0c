// The sound queue: schedules tones and pauses back to back on the host's queue-tick time line
// and hands each one to the host as it is queued. An entry starts when it is queued if nothing
// is sounding, otherwise when the entry before it ends; it is waiting while its start lies in
// the future. Every wait goes through the host, so virtual time moves only here.
#pragma once

#include "console/music_string.hpp"
#include "host/host.hpp"
#include "host/sound_entry.hpp"
#include "host/time_units.hpp"

#include <deque>
#include <optional>

namespace zv::console {

class SoundQueue {
public:
    // Entries that may wait at once; queueing one more first waits until the oldest starts.
    static constexpr std::size_t capacity = 32;
    // Foreground music returns when this many queue ticks (or fewer) of the last entry remain.
    static constexpr QueueTicks foreground_tail = 10;

    explicit SoundQueue(host::Host& host);

    // Schedules `tone` behind the last entry, waiting first while `capacity` entries wait.
    void add(const Tone& tone);

    // Waits until every entry has started and at most foreground_tail ticks of the last remain.
    void wait_foreground();

    // Waits until the start of the `ticks`-th clock tick after the current one.
    void wait_clock_ticks(int ticks);

    // Waits, silently, until the last entry has ended.
    void play_out();

    // The entry queued last, if any.
    const std::optional<host::SoundEntry>& last() const { return last_; }

private:
    // Drops the starts that are no longer in the future at `now`.
    void forget_started(QueueTicks now);

    host::Host& host_;
    std::deque<QueueTicks> waiting_starts_; // starts of the entries still waiting, in order
    std::optional<host::SoundEntry> last_;
};

} // namespace zv::console
