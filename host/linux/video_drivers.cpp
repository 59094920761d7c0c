/*
 * Builds the driver list from the display variables that are set and leaves it empty when the
 * user's own choice stands. A variable set to an empty text counts as unset.
 */
#include "host/linux/video_drivers.hpp"

#include <cstdlib>

namespace zv::host {
namespace {

bool has_environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

std::string linux_video_drivers() {
    if (has_environment("SDL_VIDEODRIVER")) {
        return {};
    }
    std::string drivers;
    if (has_environment("DISPLAY")) {
        drivers += "x11,";
    }
    if (has_environment("WAYLAND_DISPLAY")) {
        drivers += "wayland,";
    }
    // Added without a test, so the list built here always has an entry; with only DISPLAY set it
    // is "x11,KMSDRM".
    drivers += "KMSDRM";
    return drivers;
}

} // namespace zv::host
