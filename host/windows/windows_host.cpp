#include "host/windows/windows_host.hpp"

#include "host/speech/screen_reader_status.hpp"
#include "host/windows/desktop_folder.hpp"
#include "host/windows/error_box.hpp"
#include "host/windows/speech_setting.hpp"
#include "host/windows/wide_text.hpp"
#include "host/windows/windows_bank_file.hpp"
#include "host/windows/windows_records_file.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace zv::host {

WindowsHost::WindowsHost()
    : speech_setting_(user_speech_setting_file()),
      speech_(make_system_speech_engine(),
              speech_on_at_start(speech_setting_ ? load_speech_setting(*speech_setting_)
                                                 : std::nullopt)) {}

void WindowsHost::toggle_speech() {
    speech_.switch_to(!speech_.on());
    if (!speech_setting_) {
        if (!told_setting_unkept_) {
            std::fprintf(stderr, "zelvorantiquembrasol: no application-data folder: the speech "
                                 "setting lasts for this run only\n");
            told_setting_unkept_ = true;
        }
    } else if (!store_speech_setting(*speech_setting_, speech_.on())) {
        std::fprintf(stderr, "zelvorantiquembrasol: cannot keep the speech setting in %s\n",
                     utf8(speech_setting_->wstring()).c_str());
    }
}

SpeechProgress WindowsHost::speech_progress() {
    const SpeechChannel::Progress progress = speech_.progress();
    if (!progress.said_to_end) {
        return {progress.hearing, std::nullopt};
    }
    return {progress.hearing, time_line_at(*progress.said_to_end)};
}

std::optional<RecordsFailure> WindowsHost::append_records_line(std::string_view file_name,
                                                               std::string_view line) {
    const auto folder = windows_desktop_folder();
    if (!folder || !plain_records_file_name(file_name)) {
        const RecordsFailure failure{folder ? error_access_refused : error_path_not_found,
                                     RecordsStep::open};
        failed_write_ = FailedRecordsWrite{failure, {}, std::string(file_name)};
        return failure;
    }
    WindowsRecordsFile file(*folder, file_name);
    RecordsLockWait wait(*this);
    const auto failure = host::append_records_line(file, line, wait);
    if (failure) {
        failed_write_ =
            FailedRecordsWrite{*failure, utf8(folder->wstring()), std::string(file_name)};
    }
    return failure;
}

BankFile WindowsHost::read_dropped_file(const std::string& path) {
    return load_windows_bank_file(path);
}

void WindowsHost::report_error(std::string_view report) {
    SdlHost::report_error(report);
    show_error_box(failed_write_ ? error_box_text(report, *failed_write_) : std::string(report));
}

} // namespace zv::host
