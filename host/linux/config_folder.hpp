// The user's folders that the desktop host reads from the environment. A process may have no
// home at all (HOME unset and no entry in the user database): then nothing is looked up or made
// relative to the working folder or to the root.
#pragma once

#include <optional>
#include <string>

namespace zv::host {

// The home folder: $HOME when it holds an absolute path, else `database_home` (the user
// database's entry) when that is absolute, else none.
std::optional<std::string> home_folder_for(const std::optional<std::string>& home_variable,
                                           const std::optional<std::string>& database_home);

// The home folder of this process: HOME, or the user database's entry for its user.
std::optional<std::string> user_home();

// The user's configuration folder: $XDG_CONFIG_HOME when it holds an absolute path, else
// HOME/.config, else none. Plain strings: the game looks it up at start, where it keeps to the
// C library.
std::optional<std::string> config_folder_for(const std::optional<std::string>& home,
                                             const std::optional<std::string>& xdg_config_home);

// The configuration folder of this process's user.
std::optional<std::string> user_config_folder();

// The value of an environment variable, nullopt when it is unset.
std::optional<std::string> environment_variable(const char* name);

} // namespace zv::host
