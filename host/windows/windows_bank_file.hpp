// Reading a bank file that the player named on Windows: only a file on a disk is read (never a
// pipe, a console or another device, which might wait), and only up to the limit of a bank file.
#pragma once

#include "host/bank_file.hpp"

#include <string>

namespace zv::host {

// The file at `path` (UTF-8), which also names it for the player.
BankFile load_windows_bank_file(const std::string& path);

} // namespace zv::host
