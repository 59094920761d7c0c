// For the window tests: ZV_TEST_START_TICK=N runs the game on a virtual clock, as the replay tool
// does. Its time line starts at clock tick N and moves only while the game waits for sound or
// sleeps, jumping at once to the wait's end, so that a whole game takes the time of its keys
// alone and always scores the same for the same answers. Unset (as for every player), the clock
// follows the monotonic clock.
#pragma once

#include "host/host_clock.hpp"

namespace zv::host {

// Reads ZV_TEST_START_TICK. Throws std::runtime_error, with one line saying why, when it is set
// to anything but a clock tick (0 to 1573039).
HostClock desktop_clock();

} // namespace zv::host
