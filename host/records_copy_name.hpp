// The name of the copy that an undo builds beside a records file and renames over it:
// ".RECORDS.TXT.<process>" (the file's own name) and an ending that tells which system's process
// numbers these are. A game killed while it builds the copy leaves it behind; a later game of the
// same system knows it by this name alone, and removes it once that process is gone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zv::host {

// The endings of the copies made on POSIX systems and on Windows.
inline constexpr std::string_view posix_copy_ending = ".new";
inline constexpr std::string_view windows_copy_ending = ".win.new";

std::string records_copy_name(std::string_view file_name, std::uint32_t process,
                              std::string_view ending);

// The process number in `name` when it is exactly a name that records_copy_name() gives with
// `ending` (digits as it writes them, no leading zero); nothing for any other name.
std::optional<std::uint32_t> records_copy_process(std::string_view file_name, std::string_view name,
                                                  std::string_view ending);

} // namespace zv::host
