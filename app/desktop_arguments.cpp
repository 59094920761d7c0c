/*
 * Tells the accepted shapes of the argument list apart by its length, and answers anything else
 * with one fixed line.
 */
#include "app/desktop_arguments.hpp"

namespace zv::app {

std::variant<DesktopArguments, std::string>
parse_desktop_arguments(const std::vector<std::string>& args, bool file_alone_allowed) {
    const std::string refusal = "zelvorantiquembrasol takes no arguments but --banco FILE";
    if (args.empty()) {
        return DesktopArguments{};
    }
    if (args.size() == 2 && args[0] == "--banco" && !args[1].empty()) {
        return DesktopArguments{args[1]};
    }
    // A leading '-' is never taken for a file, so a lone --banco is refused.
    if (args.size() == 1 && file_alone_allowed && !args[0].empty() && args[0][0] != '-') {
        return DesktopArguments{args[0]};
    }
    return refusal;
}

} // namespace zv::app
