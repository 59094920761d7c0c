// The desktop host on Linux: the SDL window, with RECORDS.TXT in the user's XDG desktop folder
// and speech through speech-dispatcher, switched with Ctrl+Alt+S; Ctrl+Alt+R hears the screen
// again.
#pragma once

#include "host/sdl/sdl_host.hpp"
#include "host/speech/desktop_speech.hpp"

#include <optional>
#include <string>

namespace zv::host {

class LinuxDesktopHost final : public SdlHost {
public:
    // Speech is on when the user's setting says so (speech_setting.hpp), or, without a setting,
    // when the desktop says a screen reader runs.
    LinuxDesktopHost();

    RecordsOutcome append_records_line(std::string_view file_name, std::string_view line) override;
    // Speaks through speech-dispatcher while speech is on.
    void say(const Speech& speech) override { speech_.say(speech); }
    SpeechProgress speech_progress() override {
        return speech_.progress([this](auto instant) { return time_line_at(instant); });
    }

private:
    BankFile read_dropped_file(const std::string& path) override;
    void toggle_speech() override { speech_.toggle(); }
    void repeat_speech() override { speech_.repeat(); }

    DesktopSpeech speech_;
};

} // namespace zv::host
