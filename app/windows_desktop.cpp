// The Windows desktop's host; arguments from the wide command line, bank files through the
// Windows file API, fatal lines on standard error, when the program has one, and in a message
// box.
#include "app/desktop_host.hpp"
#include "host/windows/command_line.hpp"
#include "host/windows/error_box.hpp"
#include "host/windows/windows_bank_file.hpp"
#include "host/windows/windows_host.hpp"

namespace zv::app {

std::vector<std::string> desktop_arguments(int, char**) {
    return host::command_line_arguments();
}

// Explorer starts the program with the file dropped on it as its only argument.
const bool desktop_takes_a_file_alone = true;

host::BankFile load_desktop_bank_file(const std::string& path) {
    return host::load_windows_bank_file(path);
}

std::unique_ptr<host::Host> open_desktop_host() {
    return std::make_unique<host::WindowsHost>();
}

void report_fatal_line(std::string_view line) {
    host::SdlHost::report_fatal_error(line);
    host::show_error_box(line);
}

} // namespace zv::app
