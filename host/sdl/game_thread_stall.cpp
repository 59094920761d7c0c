#include "host/sdl/game_thread_stall.hpp"

#include <cstdio>
#include <cstdlib>

namespace zv::host {

GameThreadStall::GameThreadStall() {
    const char* setting = std::getenv("ZV_TEST_STALL");
    int ms = 0;
    int every = 0;
    if (setting != nullptr && std::sscanf(setting, "%d/%d", &ms, &every) == 2 && ms > 0 &&
        every > 0) {
        length_ = std::chrono::milliseconds(ms);
        every_ = every;
    }
}

void GameThreadStall::after_sound_wait() {
    if (every_ == 0 || ++count_ % every_ != 0) {
        return;
    }
    // Busy, not asleep: the thread holds its processor as a long computation would.
    const auto end = std::chrono::steady_clock::now() + length_;
    while (std::chrono::steady_clock::now() < end) {
    }
}

} // namespace zv::host
