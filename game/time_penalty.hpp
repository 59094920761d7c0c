// What a game's duration costs: its elapsed time in whole seconds, rounded down.
#pragma once

#include <cmath>

namespace zv::game {

inline constexpr float seconds_per_day = 86400.0f;

// A game that crosses midnight ends at a clock reading below its start; it is charged its real
// duration by adding a day.
inline float elapsed_time(float start_time, float end_time) {
    float elapsed = end_time - start_time;
    if (elapsed < 0) {
        elapsed += seconds_per_day;
    }
    return elapsed;
}

inline float time_penalty(float elapsed) {
    return std::floor(elapsed);
}

} // namespace zv::game
