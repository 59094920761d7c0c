/*
 * Joins the speech channel to the player's kept setting. The constructor decides whether speech
 * starts on, toggle() flips the channel and then stores its state or says why it cannot, and
 * progress() puts the channel's steady-clock instant on the host's time line.
 */
#include "host/speech/desktop_speech.hpp"

#include <cstdio>

namespace zv::host {

namespace {

// On at start as the setting says, or, without one, when a screen reader runs.
bool on_at_start(const SpeechSettingPlace& place, bool (*screen_reader_runs)()) {
    // A kept "off" wins even while a screen reader runs.
    const std::optional<bool> setting = place.shown ? place.load() : std::nullopt;
    return setting ? *setting : screen_reader_runs();
}

} // namespace

// place_ is declared before channel_, so it is already filled when on_at_start() reads it.
DesktopSpeech::DesktopSpeech(SpeechSettingPlace place, std::unique_ptr<SpeechEngine> engine,
                             bool (*screen_reader_runs)())
    : place_(std::move(place)),
      channel_(std::move(engine), on_at_start(place_, screen_reader_runs)) {}

void DesktopSpeech::toggle() {
    channel_.switch_to(!channel_.on());
    if (!place_.shown) {
        // Told once a run, while a failed store below is reported at each toggle.
        if (!told_unkept_) {
            std::fprintf(stderr,
                         "zelvorantiquembrasol: %.*s: the speech setting lasts for this run only\n",
                         static_cast<int>(place_.missing.size()), place_.missing.data());
            told_unkept_ = true;
        }
    } else if (!place_.store(channel_.on())) {
        std::fprintf(stderr, "zelvorantiquembrasol: cannot keep the speech setting in %s\n",
                     place_.shown->c_str());
    }
}

SpeechProgress DesktopSpeech::progress(
    const std::function<QueueTicks(std::chrono::steady_clock::time_point)>& time_line_at) const {
    const SpeechChannel::Progress progress = channel_.progress();
    if (!progress.said_to_end) {
        return {progress.hearing, std::nullopt};
    }
    return {progress.hearing, time_line_at(*progress.said_to_end)};
}

} // namespace zv::host
