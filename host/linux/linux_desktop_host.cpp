/*
 * Connects the shared SDL host to the Linux video drivers, speech setting, speech engine and
 * records folder. For a record line, the file name is checked first, then the desktop folder is
 * looked up, and only then is the line appended under a lock. Failing either of the first two
 * returns an error for the open step before a file object is made.
 */
#include "host/linux/linux_desktop_host.hpp"

#include "host/linux/records_folder.hpp"
#include "host/linux/speech_setting.hpp"
#include "host/linux/video_drivers.hpp"
#include "host/posix/bank_file_reading.hpp"
#include "host/speech/screen_reader_status.hpp"
#include "host/system_records_file.hpp"

#include <optional>
#include <string>

namespace zv::host {

namespace {

// In the user's configuration folder; none without a home.
SpeechSettingPlace linux_speech_setting() {
    const std::optional<std::string> file = user_speech_setting_file();
    // Both lambdas keep their own copy of the path and dereference it unchecked, so they may be
    // called only when the first member holds a file.
    return {file, "no home folder", [file] { return load_speech_setting(*file); },
            [file](bool on) { return store_speech_setting(*file, on); }};
}

} // namespace

LinuxDesktopHost::LinuxDesktopHost()
    : SdlHost(linux_video_drivers()),
      speech_(linux_speech_setting(), make_system_speech_engine(), &screen_reader_running) {}

BankFile LinuxDesktopHost::read_dropped_file(const std::string& path) {
    return load_bank_file(path);
}

RecordsOutcome LinuxDesktopHost::append_records_line(std::string_view file_name,
                                                     std::string_view line) {
    if (!plain_records_file_name(file_name)) {
        return RecordsFailure{RecordsError::access_refused, RecordsStep::open};
    }
    // Without a home there is no desktop: the folder is missing, as when it does not exist.
    const auto folder = desktop_records_folder();
    if (!folder) {
        return RecordsFailure{RecordsError::path_not_found, RecordsStep::open};
    }
    SystemRecordsFile file(*folder, file_name);
    RecordsLockWait wait(*this);
    return append_under_lock(file, line, wait);
}

} // namespace zv::host
