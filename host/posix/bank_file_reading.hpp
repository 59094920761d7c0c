// Reading a bank file that the player named on a POSIX system: only a plain file is read, and
// only up to the limit of a bank file.
#pragma once

#include "host/bank_file.hpp"

#include <string>

namespace zv::host {

// The file at `path`, which also names it for the player.
BankFile load_bank_file(const std::string& path);

} // namespace zv::host
