/*
 * Joins the SDL host to the Desktop's records file, the error box and the speech setting.
 * append_records_line notes a failed write in failed_write_, and report_error later reads it to
 * explain the failure below the report, so the append has to come before the report.
 */
#include "host/windows/windows_host.hpp"

#include "host/speech/screen_reader_status.hpp"
#include "host/system_records_file.hpp"
#include "host/windows/desktop_folder.hpp"
#include "host/windows/error_box.hpp"
#include "host/windows/speech_setting.hpp"
#include "host/windows/wide_text.hpp"
#include "host/windows/windows_bank_file.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace zv::host {

namespace {

// In the user's application-data folder; none when Windows gives none.
SpeechSettingPlace windows_speech_setting() {
    const std::optional<std::filesystem::path> file = user_speech_setting_file();
    std::optional<std::string> shown;
    if (file) {
        shown = utf8(file->wstring());
    }
    // The functions hold their own copy of `file`, which is a local here. Both dereference it, so
    // they may be called only when `shown` has a value.
    return {shown, "no application-data folder", [file] { return load_speech_setting(*file); },
            [file](bool on) { return store_speech_setting(*file, on); }};
}

} // namespace

// The screen reader check is handed over as a function, not as its answer.
WindowsHost::WindowsHost()
    : speech_(windows_speech_setting(), make_system_speech_engine(), &screen_reader_running) {}

RecordsOutcome WindowsHost::append_records_line(std::string_view file_name, std::string_view line) {
    const auto folder = windows_desktop_folder();
    // Neither case touches the disk: no Desktop folder counts as path_not_found, and a name that
    // is not a plain records file name as access_refused.
    if (!folder || !plain_records_file_name(file_name)) {
        const RecordsFailure failure{folder ? RecordsError::access_refused
                                            : RecordsError::path_not_found,
                                     RecordsStep::open};
        failed_write_ = FailedRecordsWrite{failure, {}, std::string(file_name)};
        return failure;
    }
    // A local, so its destructor gives up the lock and the handles however the append ends.
    SystemRecordsFile file(*folder, file_name);
    RecordsLockWait wait(*this);
    auto outcome = append_under_lock(file, line, wait);
    if (const auto* failure = std::get_if<RecordsFailure>(&outcome)) {
        failed_write_ =
            FailedRecordsWrite{*failure, utf8(folder->wstring()), std::string(file_name)};
    }
    return outcome;
}

BankFile WindowsHost::read_dropped_file(const std::string& path) {
    return load_windows_bank_file(path);
}

void WindowsHost::report_error(std::string_view report) {
    // Comes first because the box holds this call until the player closes it.
    SdlHost::report_error(report);
    show_error_box(failed_write_ ? error_box_text(report, *failed_write_) : std::string(report));
}

} // namespace zv::host
