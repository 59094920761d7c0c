/*
 * Finds the user's home and configuration folders from the environment, with the user database as
 * the fallback for the home. A variable or database entry counts only when it is absolute, so an
 * empty or relative value is treated like a missing one. The functions ending in _for decide from
 * the values passed to them; user_home() and user_config_folder() gather those values from the
 * process.
 */
#include "host/linux/config_folder.hpp"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace zv::host {
namespace {

bool absolute(const std::optional<std::string>& path) {
    return path && !path->empty() && path->front() == '/';
}

// The home folder of the user database's entry for this process's user, nullopt when it has
// none.
std::optional<std::string> database_home() {
    // sysconf gives -1 when the system names no size; 1024 bytes then serve as the first try.
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the entry did not fit, so the buffer doubles (1024, 2048, ...) until it has
        // reached 1 MiB; after that ERANGE counts as a failure.
        if (error == ERANGE && buffer.size() < (std::size_t{1} << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // A user without an entry is not an error to getpwuid_r: it returns 0 and leaves `found`
        // null.
        if (error != 0 || found == nullptr || found->pw_dir == nullptr) {
            return std::nullopt;
        }
        // pw_dir points into `buffer`, so the text is copied before the buffer goes away.
        return std::string(found->pw_dir);
    }
}

} // namespace

std::optional<std::string> home_folder_for(const std::optional<std::string>& home_variable,
                                           const std::optional<std::string>& database_home) {
    if (absolute(home_variable)) {
        return home_variable;
    }
    if (absolute(database_home)) {
        return database_home;
    }
    return std::nullopt;
}

std::optional<std::string> user_home() {
    auto home = environment_variable("HOME");
    // Returning here keeps the database lookup from running when HOME is usable, because the
    // argument below is evaluated before home_folder_for() can choose.
    if (absolute(home)) {
        return home;
    }
    return home_folder_for(home, database_home());
}

std::optional<std::string> config_folder_for(const std::optional<std::string>& home,
                                             const std::optional<std::string>& xdg_config_home) {
    if (absolute(xdg_config_home)) {
        return xdg_config_home;
    }
    if (home) {
        return *home + "/.config";
    }
    return std::nullopt;
}

std::optional<std::string> user_config_folder() {
    return config_folder_for(user_home(), environment_variable("XDG_CONFIG_HOME"));
}

std::optional<std::string> environment_variable(const char* name) {
    if (const char* value = std::getenv(name)) {
        return std::string(value);
    }
    return std::nullopt;
}

} // namespace zv::host
