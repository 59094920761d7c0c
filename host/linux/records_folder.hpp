// The folder that stands for the old machine's desktop: the user's desktop folder of the XDG
// user directories, or $HOME/Desktop. It is looked up, never created.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zv::host {

// The user-dirs.dirs file: $XDG_CONFIG_HOME/user-dirs.dirs when XDG_CONFIG_HOME holds an
// absolute path, else $HOME/.config/user-dirs.dirs.
std::filesystem::path user_dirs_file(const std::string& home,
                                     const std::optional<std::string>& xdg_config_home);

// The desktop folder named by XDG_DESKTOP_DIR in the text of a user-dirs.dirs file
// (`XDG_DESKTOP_DIR="$HOME/Desktop"`, or an absolute path), or nullopt when it names none.
std::optional<std::filesystem::path> desktop_dir_of(std::string_view user_dirs_text,
                                                    const std::string& home);

// The records folder for the given environment: `user_dirs_text` is the content of the
// user-dirs.dirs file, nullopt when it cannot be read.
std::filesystem::path records_folder_for(const std::string& home,
                                         const std::optional<std::string>& user_dirs_text);

// The records folder of this process's user, from HOME, XDG_CONFIG_HOME and the file.
std::filesystem::path desktop_records_folder();

} // namespace zv::host
