// The Linux desktop's host; fatal lines on standard error.
#include "app/desktop_host.hpp"
#include "host/linux/linux_desktop_host.hpp"
#include "host/linux/session_bus.hpp"

namespace zv::app {

std::unique_ptr<host::Host> open_desktop_host() {
    host::settle_session_bus_address(); // before SDL starts
    return std::make_unique<host::LinuxDesktopHost>();
}

void report_fatal_line(std::string_view line) {
    host::SdlHost::report_fatal_error(line);
}

} // namespace zv::app
