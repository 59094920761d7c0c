/*
 * Works out the folder for the records file from the home folder and the text of user-dirs.dirs.
 * desktop_records_folder() gathers the inputs from the process, desktop_dir_of() scans the text
 * line by line with trim() and shell_value(), and records_folder_for() falls back to the Desktop
 * folder under the home when the text yields nothing. Nothing here checks that the resulting
 * folder exists.
 */
#include "host/linux/records_folder.hpp"

#include "host/linux/config_folder.hpp"
#include "host/posix/regular_file.hpp"

namespace zv::host {
namespace {

// Carriage return is among the blanks, so lines ending in CR LF parse like those ending in LF
// alone.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The value of a shell assignment: double or single quotes, backslash escapes inside double
// quotes and outside quotes; nothing after an unquoted blank or '#'.
std::string shell_value(std::string_view raw) {
    std::string out;
    char quote = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // Single quotes are tested first because a backslash is an ordinary character inside them.
        if (quote == '\'') {
            if (c == '\'') {
                quote = 0;
            } else {
                out += c;
            }
        } else if (c == '\\' && i + 1 < raw.size() &&
                   (quote == 0 ||
                    std::string_view("\"\\$`").find(raw[i + 1]) != std::string_view::npos)) {
            out += raw[++i];
        } else if (quote == '"') {
            if (c == '"') {
                quote = 0;
            } else {
                out += c;
            }
        } else if (c == '"' || c == '\'') {
            // A quote only changes the state and does not end the value, so "/a"'/b' gives /a/b.
            quote = c;
        } else if (c == ' ' || c == '\t' || c == '#') {
            // Reached only outside quotes: "/a b" # note gives /a b.
            break;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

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
    constexpr std::string_view key = "XDG_DESKTOP_DIR";
    std::optional<std::filesystem::path> found;
    while (!text.empty()) {
        const auto eol = text.find('\n');
        std::string_view line = trim(text.substr(0, eol));
        // The rest of the text is taken before any `continue`, so every pass consumes a line and
        // the loop ends even when the last line has no line end.
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        if (line.substr(0, key.size()) != key) {
            continue;
        }
        line = trim(line.substr(key.size()));
        // Also turns away longer names that merely begin with the key, as the next character is
        // then not '='.
        if (line.empty() || line[0] != '=') {
            continue;
        }
        const std::string value = shell_value(trim(line.substr(1)));
        // A NUL byte would cut the path short when it is handed to the system.
        if (value.find('\0') != std::string::npos) {
            continue;
        }
        // Only "$HOME/..." (when there is a home) and absolute paths are allowed; the last valid
        // line wins.
        for (std::string_view prefix : {"$HOME", "${HOME}"}) {
            // The prefix must be the whole value or be followed by '/', so $HOMEX/a does not
            // match. With home /home/u, $HOME/Desktop becomes /home/u/Desktop.
            if (home && value.compare(0, prefix.size(), prefix) == 0 &&
                (value.size() == prefix.size() || value[prefix.size()] == '/')) {
                found = std::filesystem::path(*home + value.substr(prefix.size()));
                break;
            }
        }
        // A relative value such as Desktop passes neither test and leaves an earlier valid line in
        // force.
        if (!value.empty() && value[0] == '/') {
            found = std::filesystem::path(value);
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
