// Which of SDL's video drivers the Linux desktop tries, in order: only real displays (X11, then
// Wayland, then the console's KMS/DRM), since SDL would otherwise fall back to drawing off screen,
// unseen.
#pragma once

#include <string>

namespace zv::host {

// The drivers as SDL's video driver hint lists them ("x11,wayland,KMSDRM"); empty when the user
// chose one with SDL_VIDEODRIVER, which SDL then follows.
std::string linux_video_drivers();

} // namespace zv::host
