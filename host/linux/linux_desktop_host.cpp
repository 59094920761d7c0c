#include "host/linux/linux_desktop_host.hpp"

#include "host/linux/records_folder.hpp"
#include "host/linux/speech_setting.hpp"
#include "host/linux/video_drivers.hpp"
#include "host/posix/bank_file_reading.hpp"
#include "host/posix/posix_records_file.hpp"
#include "host/speech/screen_reader_status.hpp"

#include <cstdio>

namespace zv::host {

LinuxDesktopHost::LinuxDesktopHost()
    : SdlHost(linux_video_drivers()), speech_setting_(user_speech_setting_file()),
      speech_(make_system_speech_engine(),
              speech_on_at_start(speech_setting_ ? load_speech_setting(*speech_setting_)
                                                 : std::nullopt)) {}

BankFile LinuxDesktopHost::read_dropped_file(const std::string& path) {
    return load_bank_file(path);
}

void LinuxDesktopHost::toggle_speech() {
    speech_.switch_to(!speech_.on());
    if (!speech_setting_) {
        if (!told_setting_unkept_) {
            std::fprintf(stderr, "zelvorantiquembrasol: no home folder: the speech setting lasts "
                                 "for this run only\n");
            told_setting_unkept_ = true;
        }
    } else if (!store_speech_setting(*speech_setting_, speech_.on())) {
        std::fprintf(stderr, "zelvorantiquembrasol: cannot keep the speech setting in %s\n",
                     speech_setting_->c_str());
    }
}

SpeechProgress LinuxDesktopHost::speech_progress() {
    const SpeechChannel::Progress progress = speech_.progress();
    if (!progress.said_to_end) {
        return {progress.hearing, std::nullopt};
    }
    return {progress.hearing, time_line_at(*progress.said_to_end)};
}

std::optional<RecordsFailure> LinuxDesktopHost::append_records_line(std::string_view file_name,
                                                                    std::string_view line) {
    if (!plain_records_file_name(file_name)) {
        return RecordsFailure{error_access_refused, RecordsStep::open};
    }
    // Without a home there is no desktop: the folder is missing, as when it does not exist.
    const auto folder = desktop_records_folder();
    if (!folder) {
        return RecordsFailure{error_path_not_found, RecordsStep::open};
    }
    PosixRecordsFile file(*folder, file_name);
    RecordsLockWait wait(*this);
    return host::append_records_line(file, line, wait);
}

} // namespace zv::host
