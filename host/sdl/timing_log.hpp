// For the timing tests: ZV_TEST_TIMING_LOG names a file that, when the host ends, receives one
// line for every picture shown ("frame MICROSECONDS") and for every tone heard ("tone START END
// MICROSECONDS", START and END its queue ticks), on the monotonic clock. Unset, nothing is kept.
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
