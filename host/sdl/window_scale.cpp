/*
 * Works out in whole numbers where the window opens and where the picture lies in it.
 * first_window_placement() takes the scale of initial_window_scale() and lowers it to the room
 * inside the frame. full_screen_viewport() starts from picture_viewport() and leaves it only when
 * filling the screen gains enough.
 */
#include "host/sdl/window_scale.hpp"

#include "host/frame.hpp"

#include <algorithm>

namespace zv::host {

int initial_window_scale(int desktop_width, int desktop_height) {
    // floor(0.9 * size / picture) in whole numbers.
    const int across = desktop_width * 9 / (Frame::width * 10);
    const int down = desktop_height * 9 / (Frame::height * 10);
    // 1920 x 1080 gives 2 both ways: 17280 / 6400 across and 9720 / 4800 down, rounded down.
    return std::max(1, std::min(across, down));
}

WindowPlacement first_window_placement(ScreenArea desktop, ScreenArea usable,
                                       WindowBorders borders) {
    const int room_across = usable.width - borders.left - borders.right;
    const int room_down = usable.height - borders.top - borders.bottom;
    WindowPlacement placement;
    placement.scale =
        std::max(1, std::min({initial_window_scale(desktop.width, desktop.height),
                              room_across / Frame::width, room_down / Frame::height}));
    // Without the 0, a window larger than the room would start above or left of it.
    const int spare_across = std::max(0, room_across - Frame::width * placement.scale);
    const int spare_down = std::max(0, room_down - Frame::height * placement.scale);
    placement.x = usable.x + borders.left + spare_across / 2;
    placement.y = usable.y + borders.top + spare_down / 2;
    return placement;
}

Viewport picture_viewport(int area_width, int area_height) {
    Viewport v;
    v.scale = std::max(1, std::min(area_width / Frame::width, area_height / Frame::height));
    v.width = Frame::width * v.scale;
    v.height = Frame::height * v.scale;
    v.x = (area_width - v.width) / 2;
    v.y = (area_height - v.height) / 2;
    return v;
}

Viewport full_screen_viewport(int area_width, int area_height) {
    const Viewport whole = picture_viewport(area_width, area_height);
    // The largest 4:3 picture: the full height, or the full width where the screen is narrower.
    int width = area_height * Frame::width / Frame::height;
    int height = area_height;
    if (width > area_width) {
        width = area_width;
        height = area_width * Frame::height / Frame::width;
    }
    // At 1920 x 1080 the whole scale is 1280 wide against 1440, under 96 %, so the larger picture
    // is used; at 1600 x 1000 it is 1280 against 1333 and stays.
    if (width <= Frame::width || whole.width * 100 >= width * 96) {
        return whole;
    }
    Viewport v;
    v.scale = whole.scale;
    v.width = width;
    v.height = height;
    v.x = (area_width - width) / 2;
    v.y = (area_height - height) / 2;
    return v;
}

} // namespace zv::host
