#include "host/linux/linux_desktop_host.hpp"

#include "host/linux/config_folder.hpp"
#include "host/linux/records_folder.hpp"
#include "host/linux/speech_setting.hpp"
#include "host/linux/video_drivers.hpp"
#include "host/posix/posix_records_file.hpp"

#include <cstdio>

namespace zv::host {

LinuxDesktopHost::LinuxDesktopHost()
    : SdlHost(linux_video_drivers()), speech_setting_(speech_setting_file(user_config_folder())),
      speech_(make_system_speech_engine(), load_speech_setting(speech_setting_)) {}

void LinuxDesktopHost::toggle_speech() {
    speech_.switch_to(!speech_.on());
    if (!store_speech_setting(speech_setting_, speech_.on())) {
        std::fprintf(stderr, "zelvorantiquembrasol: cannot keep the speech setting in %s\n",
                     speech_setting_.c_str());
    }
}

std::optional<RecordsFailure> LinuxDesktopHost::append_records_line(std::string_view line) {
    PosixRecordsFile file(desktop_records_folder());
    RecordsLockWait wait(*this);
    return host::append_records_line(file, line, wait);
}

} // namespace zv::host
