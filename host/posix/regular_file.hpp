// Reading a small file that someone else may have put in place (a settings file, the XDG
// user-dirs.dirs): only a regular file is read, and only up to a size limit, so a FIFO, a device,
// a folder or a huge file never blocks or exhausts the program. Whatever is not read counts as
// a missing file.
#pragma once

#include "host/file_refusal.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

namespace zv::host {

// The whole content of the regular file at `path` (symbolic links followed), or nullopt when it
// is missing, cannot be read, is not a regular file or holds more than `limit` bytes.
std::optional<std::string> read_regular_file(const std::string& path, std::size_t limit);

// The same reading, saying why a file was not read.
std::variant<std::string, FileRefusal> read_plain_file(const std::string& path, std::size_t limit);

} // namespace zv::host
