// Asks an X window to close as a window manager does when the user clicks its close button: a
// WM_DELETE_WINDOW message of the WM_PROTOCOLS kind.
#pragma once

#include <X11/Xlib.h>

namespace zv::testing {

inline void request_close(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

} // namespace zv::testing
