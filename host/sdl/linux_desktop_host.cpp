/*
 * Appends a records line through the shared append function, in the folder that
 * desktop_records_folder() supplies.
 */
#include "host/sdl/linux_desktop_host.hpp"

#include "host/posix/posix_records_file.hpp"
#include "host/sdl/records_folder.hpp"

namespace zv::host {

std::optional<RecordsFailure> LinuxDesktopHost::append_records_line(std::string_view line) {
    return host::append_records_line(desktop_records_folder(), line);
}

} // namespace zv::host
