// zv_close_window WINDOW_ID: asks an X window to close, as a window manager does when the user
// clicks its close button (a WM_DELETE_WINDOW message).
#include "tests/desktop/close_request.hpp"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zv_close_window WINDOW_ID\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "zv_close_window: cannot open the display\n");
        return 1;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    zv::testing::request_close(display, window);
    XCloseDisplay(display);
    return 0;
}
