#include "host/windows/windows_host.hpp"

#include "host/windows/desktop_folder.hpp"
#include "host/windows/error_box.hpp"
#include "host/windows/windows_records_file.hpp"

namespace zv::host {

std::optional<RecordsFailure> WindowsHost::append_records_line(std::string_view line) {
    const auto folder = windows_desktop_folder();
    if (!folder) {
        return RecordsFailure{error_path_not_found, RecordsStep::open};
    }
    WindowsRecordsFile file(*folder);
    return host::append_records_line(file, line);
}

void WindowsHost::report_error(std::string_view report) {
    SdlHost::report_error(report);
    show_error_box(report);
}

} // namespace zv::host
