// The arithmetic of the window: its size at start and where the picture goes in it.
#pragma once

namespace zv::host {

// The largest whole multiple of 640 x 480 that fits in 90 % of a desktop of the given size,
// at least 1.
int initial_window_scale(int desktop_width, int desktop_height);

// The picture's place in a drawing area: the largest whole scale that fits (at least 1),
// centred. The offsets are negative when even scale 1 does not fit.
struct Viewport {
    int scale = 1;
    int x = 0;
    int y = 0;
    int width = 640;
    int height = 480;
};

Viewport picture_viewport(int area_width, int area_height);

} // namespace zv::host
