// For the timing tests: ZV_TEST_TIMING_LOG names a file that, when the host ends, receives one
// line for every picture shown ("frame T") and for every tone ("tone START END DIVISOR HANDED
// MEANT HEARD FREE": its queue ticks and divisor, when it was handed over, when the output meant
// it to be heard, when the device asked for its first sample, when the output expected the
// device to be done with what came before it), times in microseconds of the monotonic clock.
// Unset, nothing is kept.
#pragma once

#include "host/sdl/sdl_audio_output.hpp"

#include <chrono>
#include <string>
#include <vector>

namespace zv::host {

class TimingLog {
public:
    // Reads ZV_TEST_TIMING_LOG.
    TimingLog();

    bool enabled() const { return !path_.empty(); }
    void frame_shown();
    // Writes the file (once), with the tones the output has heard.
    void write(const std::vector<SdlAudioOutput::HeardTone>& tones);

private:
    std::string path_;
    std::vector<std::chrono::steady_clock::time_point> frames_;
};

} // namespace zv::host
