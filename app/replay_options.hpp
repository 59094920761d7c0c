// The replay tool's command line.
#pragma once

#include "host/scripted/scripted_host.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zv::app {

struct ReplayCommand {
    host::ScriptedOptions options;
    std::string script;                   // a path, or "-" for standard input
    std::optional<std::string> bank_file; // --banco: a bank of the player's own
};

// --help (or -h) was given: the usage is printed, and nothing else is done.
struct ReplayHelp {};

// The command, the wish for help, or the reason the arguments are bad.
std::variant<ReplayCommand, ReplayHelp, std::string>
parse_replay_arguments(const std::vector<std::string>& args);

inline constexpr const char* replay_usage =
    "usage: zelvorantiquembrasol-replay [--start-tick N] [--date MM-DD-YYYY] "
    "[--records-dir DIR] [--records-fault STEP:NUMBER] [--say] [--shots DIR] [--banco FILE] "
    "SCRIPT";

} // namespace zv::app
