// The arithmetic of the window: its size at start and where the picture goes in it.
#pragma once

namespace zv::host {

// The largest whole multiple of 640 x 480 that fits in 90 % of a desktop of the given size,
// at least 1.
int initial_window_scale(int desktop_width, int desktop_height);

// A rectangle of the screen, in screen coordinates.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The thickness of the frame the window system draws around the window's drawing area.
struct WindowBorders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// The first window: its scale and the screen position of its drawing area.
struct WindowPlacement {
    int scale = 1;
    int x = 0;
    int y = 0;
};

// The scale of initial_window_scale(desktop), made smaller where the window and its frame would
// not fit in the usable area (the desktop without task bars and docks); the window and its
// frame are centred in that area. At scale 1 a window larger than the area starts at its top
// left corner, its frame inside.
WindowPlacement first_window_placement(ScreenArea desktop, ScreenArea usable,
                                       WindowBorders borders);

// The picture's place in a drawing area. `scale` is the whole factor of its nearest-neighbour
// step; when width and height are larger than 640 and 480 times it, the rest is filtered
// linearly (sharp scaling).
struct Viewport {
    int scale = 1;
    int x = 0;
    int y = 0;
    int width = 640;
    int height = 480;
};

// In the window: the largest whole scale that fits (at least 1), centred. The offsets are
// negative when even scale 1 does not fit.
Viewport picture_viewport(int area_width, int area_height);

// In full screen: the largest whole scale where it comes within 4 % of the largest 4:3 picture
// that fits, otherwise that 4:3 picture, drawn sharp; centred. On a screen smaller than the
// picture, as in the window.
Viewport full_screen_viewport(int area_width, int area_height);

} // namespace zv::host
