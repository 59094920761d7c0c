/*
 * Picks the host's clock from ZV_TEST_START_TICK: the default one when it is unset, otherwise a
 * virtual one started at that tick, converted to queue ticks.
 */
#include "host/sdl/test_clock.hpp"

#include "host/clock_tick_text.hpp"
#include "host/input_excerpt.hpp"
#include "host/time_units.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace zv::host {

HostClock desktop_clock() {
    const char* setting = std::getenv("ZV_TEST_START_TICK");
    if (setting == nullptr) {
        return {};
    }
    // A variable set to an empty string is parsed too.
    const auto tick = clock_tick_of_text(setting);
    if (!tick) {
        throw std::runtime_error("ZV_TEST_START_TICK takes a whole number from 0 to 1573039, not " +
                                 quoted_input(setting));
    }
    return HostClock::virtual_at(*tick * queue_ticks_per_clock_tick);
}

} // namespace zv::host
