// The speech of a desktop host, the same on every system: the speech channel with the system's
// engine, on at start as the player's setting says (or, without one, when a screen reader
// runs), switched with the key combination and kept where the system keeps the setting.
#pragma once

#include "host/host.hpp"
#include "host/speech/speech_channel.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zv::host {

// Where a system keeps the speech setting, and how it reads and writes it.
struct SpeechSettingPlace {
    // The setting's file as messages name it (UTF-8); none when there is no place for it (the
    // setting then lasts for the run).
    std::optional<std::string> shown;
    // What is missing when there is no place: "no home folder".
    std::string_view missing;
    // What the file says (nullopt: missing, or counts as missing), and writing it.
    std::function<std::optional<bool>()> load;
    std::function<bool(bool on)> store;
};

class DesktopSpeech {
public:
    // `screen_reader_runs` is asked only when there is no setting (the system's, from
    // screen_reader_status.hpp).
    DesktopSpeech(SpeechSettingPlace place, std::unique_ptr<SpeechEngine> engine,
                  bool (*screen_reader_runs)());

    // The key combinations: speech on or off, kept; the screen said again.
    void toggle();
    void repeat() { channel_.repeat(); }
    void say(const Speech& speech) { channel_.say(speech); }

    // How far what was said has been heard, on the host's time line (`time_line_at` turns a
    // steady-clock instant into it).
    SpeechProgress progress(
        const std::function<QueueTicks(std::chrono::steady_clock::time_point)>& time_line_at) const;

private:
    SpeechSettingPlace place_;
    bool told_unkept_ = false;
    SpeechChannel channel_;
};

} // namespace zv::host
