// The folder that stands for the old machine's desktop: the user's desktop folder of the XDG
// user directories, or HOME/Desktop. It is looked up, never created; without a home and
// without an absolute desktop folder in the user-dirs.dirs file there is none.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zv::host {

// A user-dirs.dirs file larger than this (a few hundred bytes as the XDG tools write it) is
// not read: it counts as missing, like one that is not a regular file.
inline constexpr std::size_t user_dirs_file_limit = 64 * 1024;

// The user-dirs.dirs file in the user's configuration folder, none without one.
std::optional<std::filesystem::path>
user_dirs_file(const std::optional<std::string>& home,
               const std::optional<std::string>& xdg_config_home);

// The desktop folder named by XDG_DESKTOP_DIR in the text of a user-dirs.dirs file, read as the
// shell reads it (host/linux/shell_assignment.hpp): `XDG_DESKTOP_DIR="$HOME/Desktop"`, an
// absolute path, `export` before it; or nullopt when it names none. "$HOME/..." names none when
// there is no home.
std::optional<std::filesystem::path> desktop_dir_of(std::string_view user_dirs_text,
                                                    const std::optional<std::string>& home);

// The records folder for the given environment: `user_dirs_text` is the content of the
// user-dirs.dirs file, nullopt when it is missing or not read.
std::optional<std::filesystem::path>
records_folder_for(const std::optional<std::string>& home,
                   const std::optional<std::string>& user_dirs_text);

// The records folder of this process's user, from HOME (or the user database), XDG_CONFIG_HOME
// and the file.
std::optional<std::filesystem::path> desktop_records_folder();

} // namespace zv::host
