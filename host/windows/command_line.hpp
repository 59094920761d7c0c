// The program's arguments on Windows, in UTF-8: main()'s own are in the ANSI code page, which
// cannot hold every file name; the wide command line has them all.
#pragma once

#include <string>
#include <vector>

namespace zv::host {

// The arguments after the program's name.
std::vector<std::string> command_line_arguments();

} // namespace zv::host
