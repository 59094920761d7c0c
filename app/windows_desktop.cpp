// The Windows desktop's host; fatal lines on standard error, when the program has one, and in a
// message box.
#include "app/desktop_host.hpp"
#include "host/windows/error_box.hpp"
#include "host/windows/windows_host.hpp"

namespace zv::app {

std::unique_ptr<host::Host> open_desktop_host() {
    return std::make_unique<host::WindowsHost>();
}

void report_fatal_line(std::string_view line) {
    host::SdlHost::report_fatal_error(line);
    host::show_error_box(line);
}

} // namespace zv::app
