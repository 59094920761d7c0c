// The Linux desktop's host; arguments as they come, bank files through POSIX, fatal lines on
// standard error.
#include "app/desktop_host.hpp"
#include "host/linux/linux_desktop_host.hpp"
#include "host/linux/session_bus.hpp"
#include "host/posix/bank_file_reading.hpp"

namespace zv::app {

std::vector<std::string> desktop_arguments(int argc, char** argv) {
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

const bool desktop_takes_a_file_alone = false;

host::BankFile load_desktop_bank_file(const std::string& path) {
    return host::load_bank_file(path);
}

std::unique_ptr<host::Host> open_desktop_host() {
    host::settle_session_bus_address(); // before SDL starts
    return std::make_unique<host::LinuxDesktopHost>();
}

void report_fatal_line(std::string_view line) {
    host::SdlHost::report_fatal_error(line);
}

} // namespace zv::app
