// The user's folders that the desktop host reads from the environment.
#pragma once

#include <optional>
#include <string>

namespace zv::host {

// $HOME, or the home folder of the password database when HOME is unset or empty.
std::string user_home();

// The user's configuration folder: $XDG_CONFIG_HOME when it holds an absolute path, else
// $HOME/.config. Plain strings: the game looks it up at start, where it keeps to the C library.
std::string config_folder_for(const std::string& home,
                              const std::optional<std::string>& xdg_config_home);

// The configuration folder of this process's user.
std::string user_config_folder();

} // namespace zv::host
