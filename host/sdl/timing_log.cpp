/*
 * Collects the time of each shown picture in memory and writes them out with the tones in a single
 * pass. A non-empty path_ is the switch for all of it: the constructor sets it from the
 * environment and write() clears it.
 */
#include "host/sdl/timing_log.hpp"

#include <cstdio>
#include <cstdlib>

namespace zv::host {
namespace {

long long microseconds(std::chrono::steady_clock::time_point t) {
    return static_cast<long long>(
        std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count());
}

} // namespace

TimingLog::TimingLog() {
    if (const char* path = std::getenv("ZV_TEST_TIMING_LOG"); path != nullptr) {
        path_ = path;
        frames_.reserve(4096);
    }
}

void TimingLog::frame_shown() {
    if (enabled()) {
        frames_.push_back(std::chrono::steady_clock::now());
    }
}

void TimingLog::write(const std::vector<SdlAudioOutput::HeardTone>& tones) {
    if (!enabled()) {
        return;
    }
    std::FILE* file = std::fopen(path_.c_str(), "w");
    // Cleared before the check, so a failed open is not retried and a later call cannot truncate a
    // finished log.
    path_.clear();
    if (file == nullptr) {
        return;
    }
    // Pictures come first, then tones, so the file as a whole is not in time order.
    for (const auto& t : frames_) {
        std::fprintf(file, "frame %lld\n", microseconds(t));
    }
    for (const auto& tone : tones) {
        std::fprintf(file, "tone %lld %lld %d %lld %lld %lld %lld\n",
                     static_cast<long long>(tone.start), static_cast<long long>(tone.end),
                     tone.divisor, microseconds(tone.handed), microseconds(tone.meant),
                     microseconds(tone.heard), microseconds(tone.free));
    }
    std::fclose(file);
}

} // namespace zv::host
