// The desktop host on Windows: the SDL window, RECORDS.TXT in the user's Desktop folder through
// the Windows file API, the error report in a message box (a GUI program has no console), and
// speech through SAPI, switched with Ctrl+Alt+S; Ctrl+Alt+R hears the screen again.
#pragma once

#include "host/sdl/sdl_host.hpp"
#include "host/speech/desktop_speech.hpp"
#include "host/windows/error_box.hpp"
#include "host/windows/error_explanation.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace zv::host {

class WindowsHost final : public SdlHost {
public:
    // Speech is on when the user's setting says so (speech_setting.hpp), or, without a setting,
    // when Windows says a screen reader runs.
    WindowsHost();

    RecordsOutcome append_records_line(std::string_view file_name, std::string_view line) override;
    // The report line on standard error when the program has one; in a message box, the line
    // with what the failure means for the player below it.
    void report_error(std::string_view report) override;
    void say(const Speech& speech) override { speech_.say(speech); }
    SpeechProgress speech_progress() override {
        return speech_.progress([this](auto instant) { return time_line_at(instant); });
    }

private:
    BankFile read_dropped_file(const std::string& path) override;
    // In the message box of the program's errors.
    void show_refusal(std::string_view report) override { show_error_box(report); }
    void toggle_speech() override { speech_.toggle(); }
    void repeat_speech() override { speech_.repeat(); }

    DesktopSpeech speech_;
    std::optional<FailedRecordsWrite> failed_write_;
};

} // namespace zv::host
