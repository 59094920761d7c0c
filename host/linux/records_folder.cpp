#include "host/linux/records_folder.hpp"

#include "host/linux/config_folder.hpp"
#include "host/linux/shell_assignment.hpp"
#include "host/posix/regular_file.hpp"

namespace zv::host {

std::optional<std::filesystem::path>
user_dirs_file(const std::optional<std::string>& home,
               const std::optional<std::string>& xdg_config_home) {
    const auto config = config_folder_for(home, xdg_config_home);
    if (!config) {
        return std::nullopt;
    }
    return std::filesystem::path(*config) / "user-dirs.dirs";
}

std::optional<std::filesystem::path> desktop_dir_of(std::string_view text,
                                                    const std::optional<std::string>& home) {
    // The last line that names an absolute folder wins: a line that names none, or none the
    // game can know, is passed over (the shell would take the last assignment, whatever it
    // holds).
    std::optional<std::filesystem::path> found;
    while (!text.empty()) {
        const auto eol = text.find('\n');
        const auto assignment = shell_assignment(text.substr(0, eol), home);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        // A NUL byte would cut the path short when it is handed to the system.
        if (assignment && assignment->name == "XDG_DESKTOP_DIR" &&
            assignment->value.starts_with('/') &&
            assignment->value.find('\0') == std::string::npos) {
            found = std::filesystem::path(assignment->value);
        }
    }
    return found;
}

std::optional<std::filesystem::path>
records_folder_for(const std::optional<std::string>& home,
                   const std::optional<std::string>& user_dirs_text) {
    if (user_dirs_text) {
        if (auto dir = desktop_dir_of(*user_dirs_text, home)) {
            return dir;
        }
    }
    if (home) {
        return std::filesystem::path(*home) / "Desktop";
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> desktop_records_folder() {
    const auto home = user_home();
    std::optional<std::string> text;
    // The file can be found without a home when XDG_CONFIG_HOME is absolute, and an absolute
    // desktop folder in it is then still usable.
    if (const auto file = user_dirs_file(home, environment_variable("XDG_CONFIG_HOME"))) {
        text = read_regular_file(file->string(), user_dirs_file_limit);
    }
    return records_folder_for(home, text);
}

} // namespace zv::host
