// What the game's desktop program needs of its system, given by one file a platform
// (linux_desktop.cpp, windows_desktop.cpp): its arguments, the reading of a bank file, the host
// and where a fatal line goes.
#pragma once

#include "host/bank_file.hpp"
#include "host/host.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zv::app {

// The arguments after the program's name, in UTF-8.
std::vector<std::string> desktop_arguments(int argc, char** argv);
// Whether the system starts the program with a file alone to open it (a file dropped on it).
extern const bool desktop_takes_a_file_alone;
// The bank file at `path` (UTF-8), read with the system's file operations.
host::BankFile load_desktop_bank_file(const std::string& path);

// Opens the system's desktop host: its window, sound and records folder. Throws
// std::runtime_error, with one line saying why, when the window cannot be opened.
std::unique_ptr<host::Host> open_desktop_host();

// Shows a line that ends the program outside the game's own report (an argument, a window that
// cannot be opened, an internal error) where the system's user sees it.
void report_fatal_line(std::string_view line);

} // namespace zv::app
