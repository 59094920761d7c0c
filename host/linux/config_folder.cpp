#include "host/linux/config_folder.hpp"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace zv::host {

std::string user_home() {
    if (const char* env = std::getenv("HOME"); env && *env) {
        return env;
    }
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        return pw->pw_dir;
    }
    return {};
}

std::string config_folder_for(const std::string& home,
                              const std::optional<std::string>& xdg_config_home) {
    if (xdg_config_home && !xdg_config_home->empty() && xdg_config_home->front() == '/') {
        return *xdg_config_home;
    }
    return home + "/.config";
}

std::string user_config_folder() {
    std::optional<std::string> xdg;
    if (const char* env = std::getenv("XDG_CONFIG_HOME")) {
        xdg = env;
    }
    return config_folder_for(user_home(), xdg);
}

} // namespace zv::host
