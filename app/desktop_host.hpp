// What the game's desktop program needs of its system, given by one file a platform
// (linux_desktop.cpp, windows_desktop.cpp): the host and where a fatal line goes.
#pragma once

#include "host/host.hpp"

#include <memory>
#include <string_view>

namespace zv::app {

// Opens the system's desktop host: its window, sound and records folder. Throws
// std::runtime_error, with one line saying why, when the window cannot be opened.
std::unique_ptr<host::Host> open_desktop_host();

// Shows a line that ends the program outside the game's own report (an argument, a window that
// cannot be opened, an internal error) where the system's user sees it.
void report_fatal_line(std::string_view line);

} // namespace zv::app
