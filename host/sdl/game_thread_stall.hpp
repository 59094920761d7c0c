// For the tests of a busy machine: ZV_TEST_STALL=MS/N holds the game's thread busy for MS
// milliseconds after every N-th wait for sound, at the point where the next note is due to be
// handed over. Unset (as for every player), it does nothing.
#pragma once

#include <chrono>

namespace zv::host {

class GameThreadStall {
public:
    // Reads ZV_TEST_STALL.
    GameThreadStall();

    void after_sound_wait();

private:
    std::chrono::milliseconds length_{0};
    int every_ = 0;
    int count_ = 0;
};

} // namespace zv::host
