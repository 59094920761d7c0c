// The desktop program's command line: nothing, or a bank of the player's own. `--banco FILE`
// on every system; on Windows also a file alone, as Explorer starts a program with a file
// dropped on it. Anything else is refused.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zv::app {

struct DesktopArguments {
    std::optional<std::string> bank_file; // as given, UTF-8
};

// The arguments after the program's name, or the line that refuses them.
std::variant<DesktopArguments, std::string>
parse_desktop_arguments(const std::vector<std::string>& args, bool file_alone_allowed);

} // namespace zv::app
