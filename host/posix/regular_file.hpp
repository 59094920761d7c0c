// Reading a small file that someone else may have put in place (a settings file, the XDG
// user-dirs.dirs, a replay script): only a regular file is read, and only up to a size limit, so
// a FIFO, a device, a folder or a huge file never blocks or exhausts the program.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

namespace zv::host {

// Why a file was not read.
struct FileRefusal {
    enum class Why { cannot_open, not_regular, too_large };
    Why why;
    int os_error = 0; // errno, for cannot_open
};

// The whole content of the regular file at `path` (symbolic links followed), or why it was not
// read: it is missing or cannot be read, is not a regular file, or holds more than `limit` bytes.
std::variant<std::string, FileRefusal> read_regular_file_or_refusal(const std::string& path,
                                                                    std::size_t limit);

// The same, nullopt for a file not read: it counts as missing.
std::optional<std::string> read_regular_file(const std::string& path, std::size_t limit);

} // namespace zv::host
