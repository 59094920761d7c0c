// A fault of the program itself that reaches the player (a music string the game should never
// play): one clear line on standard error and status 70, instead of a crash.
#pragma once

#include "console/music_player.hpp"

#include <cstdio>
#include <string>

namespace zv::app {

inline constexpr int status_internal_error = 70;

inline std::string internal_error_message(const char* program, const console::MusicRejected& r) {
    return std::string(program) + ": internal error: a music string was rejected at byte " +
           std::to_string(r.error.position) + " (" + r.error.reason + ")";
}

inline int report_internal_error(const char* program, const console::MusicRejected& rejected) {
    std::fprintf(stderr, "%s\n", internal_error_message(program, rejected).c_str());
    return status_internal_error;
}

} // namespace zv::app
