#include "host/windows/windows_host.hpp"

#include "host/windows/desktop_folder.hpp"
#include "host/windows/windows_records_file.hpp"

#include <windows.h>

#include <string>

namespace zv::host {

namespace {

std::wstring wide(std::string_view text) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                            length);
    }
    return out;
}

void show_error_box(std::string_view text) {
    MessageBoxW(nullptr, wide(text).c_str(), L"ZELVORANTIQUEMBRASOL",
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TASKMODAL);
}

} // namespace

std::optional<RecordsFailure> WindowsHost::append_records_line(std::string_view line) {
    const auto folder = windows_desktop_folder();
    if (!folder) {
        return RecordsFailure{error_path_not_found, RecordsStep::open};
    }
    WindowsRecordsFile file(*folder);
    RecordsLockWait wait(*this);
    return host::append_records_line(file, line, wait);
}

void WindowsHost::report_error(std::string_view report) {
    SdlHost::report_error(report);
    show_error_box(report);
}

void WindowsHost::report_fatal_error(std::string_view line) {
    SdlHost::report_fatal_error(line);
    show_error_box(line);
}

} // namespace zv::host
