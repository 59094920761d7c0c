// One entry of the sound queue as scheduled by the console: a tone or a pause with its start on
// the queue-tick time line. Entries are scheduled back to back; the host only plays them.
#pragma once

#include "host/time_units.hpp"

namespace zv::host {

struct SoundEntry {
    QueueTicks start = 0;
    int divisor = 0;      // timer divisor of the square wave (1193182 / divisor Hz); 0 for a pause
    int sound_ticks = 0;  // queue ticks the tone sounds (0 for a pause)
    int silent_ticks = 0; // queue ticks of silence after it (the whole length for a pause)

    bool is_pause() const { return divisor == 0; }
    QueueTicks end() const { return start + sound_ticks + silent_ticks; }
};

} // namespace zv::host
