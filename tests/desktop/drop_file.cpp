// zv_drop_file WINDOW_ID FILE: drops FILE on an X window as a file manager does, by the XDND
// protocol: enter, a position over the window's middle, the drop, and the file's URI handed
// over as text/uri-list when the window asks for it. Exits 0 once the window has said it
// finished with the drop, 1 when it refuses it or does not answer within 5 seconds.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// One set belongs to one display connection. False makes the server create a name it does not know
// yet, so a window that has never heard of XDND still leaves usable atoms here.
struct Atoms {
    Atom aware, enter, position, status, drop, finished, selection, action_copy, uri_list;
    explicit Atoms(Display* d)
        : aware(XInternAtom(d, "XdndAware", False)), enter(XInternAtom(d, "XdndEnter", False)),
          position(XInternAtom(d, "XdndPosition", False)),
          status(XInternAtom(d, "XdndStatus", False)), drop(XInternAtom(d, "XdndDrop", False)),
          finished(XInternAtom(d, "XdndFinished", False)),
          selection(XInternAtom(d, "XdndSelection", False)),
          action_copy(XInternAtom(d, "XdndActionCopy", False)),
          uri_list(XInternAtom(d, "text/uri-list", False)) {}
};

// Format 32 makes Xlib take the payload as five longs, even where a long has 64 bits. With an
// empty event mask the server delivers the event to the client that created the target window.
void send(Display* display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    const long data[5] = {l0, l1, l2, l3, l4};
    for (int i = 0; i < 5; ++i) {
        event.xclient.data.l[i] = data[i];
    }
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// The XDND version the window speaks (its XdndAware property), or -1 when it takes no drops.
long aware_version(Display* display, Window window, const Atoms& atoms) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A length of 1 asks for a single 32-bit item. A window without the property still yields
    // Success, with a count of 0, so the count has to be tested as well as the status.
    if (XGetWindowProperty(display, window, atoms.aware, 0, 1, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) != Success ||
        data == nullptr || count == 0) {
        if (data != nullptr) {
            XFree(data);
        }
        return -1;
    }
    // Xlib stores format 32 items as longs in memory, hence the read through unsigned long and not
    // through a 32-bit type.
    const long version = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    XFree(data);
    return version;
}

// The percent-encoded file: URI of an absolute path.
std::string file_uri(const std::string& path) {
    std::string uri = "file://";
    for (const char ch : path) {
        // std::isalnum is undefined for negative values, and a signed char would print as more
        // than two hex digits. Bytes of a UTF-8 name are escaped one by one: ñ gives %C3%B1.
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || std::strchr("/-._~", ch) != nullptr) {
            uri += ch;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zv_drop_file WINDOW_ID FILE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "zv_drop_file: cannot open the display\n");
        return 1;
    }
    const Atoms atoms(display);
    // Base 0 accepts the ID in decimal or, with 0x in front, in hexadecimal.
    const auto target = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    // When the path cannot be resolved, realpath returns null and the argument is used as typed;
    // freeing null does nothing.
    char* absolute = realpath(argv[2], nullptr);
    const std::string path = absolute != nullptr ? absolute : argv[2];
    std::free(absolute);
    const long version = aware_version(display, target, atoms);
    if (version < 0) {
        std::fprintf(stderr, "zv_drop_file: the window takes no drops (no XdndAware)\n");
        return 1;
    }
    // Both sides speak the lower version: a window at 4 gets 4, one at 6 gets 5.
    const long used = version < 5 ? version : 5;
    // The drag's source: a window of its own that owns the selection with the URI.
    const Window source =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // Owning the selection routes the window's requests for the data to this connection, so it
    // comes before the first message that could prompt one.
    XSetSelectionOwner(display, atoms.selection, source, CurrentTime);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, target, &attributes);
    Window child = None;
    int x = 0;
    int y = 0;
    XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2,
                          attributes.height / 2, &x, &y, &child);

    const auto s = static_cast<long>(source);
    // The version goes in the top byte, 5 giving 0x05000000. Bit 0 stays clear: the types offered
    // all fit in the message's last three slots, and here only the first is filled.
    send(display, target, atoms.enter, s, used << 24, static_cast<long>(atoms.uri_list), 0, 0);
    // Root coordinates share one long, x in the upper 16 bits: (740, 530) is sent as 0x02E40212.
    send(display, target, atoms.position, s, 0, (static_cast<long>(x) << 16) | y, CurrentTime,
         static_cast<long>(atoms.action_copy));
    // One limit for the whole exchange; an answer along the way does not extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool dropped = false;
    while (std::chrono::steady_clock::now() < deadline) {
        // XNextEvent blocks on an empty queue and would outlast the deadline, so it is called only
        // when an event is waiting.
        if (XPending(display) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        // A window may send several status messages; only the first one that accepts triggers the
        // drop.
        if (event.type == ClientMessage && event.xclient.message_type == atoms.status && !dropped) {
            if ((event.xclient.data.l[1] & 1) == 0) {
                std::fprintf(stderr, "zv_drop_file: the window refuses the drop\n");
                return 1;
            }
            send(display, target, atoms.drop, s, 0, CurrentTime, 0, 0);
            dropped = true;
        } else if (event.type == SelectionRequest) {
            // Requests are answered whether they come before or after the drop, and as often as
            // they come.
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.display = display;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            // None tells the requestor that the conversion failed; it stands for every target but
            // the URI list.
            reply.xselection.property = None;
            if (request.target == atoms.uri_list) {
                const std::string list = file_uri(path) + "\r\n";
                // Older clients may name no property; the convention is then to use the target
                // atom as its name.
                const Atom property = request.property != None ? request.property : request.target;
                XChangeProperty(display, request.requestor, property, atoms.uri_list, 8,
                                PropModeReplace,
                                reinterpret_cast<const unsigned char*>(list.data()),
                                static_cast<int>(list.size()));
                reply.xselection.property = property;
            }
            // The notification follows the property change, since the requestor reads the property
            // as soon as it is told.
            XSendEvent(display, request.requestor, False, NoEventMask, &reply);
            XFlush(display);
        } else if (event.type == ClientMessage && event.xclient.message_type == atoms.finished) {
            // The connection stays open until now because closing it destroys the source window
            // and with it the selection.
            XCloseDisplay(display);
            return 0;
        }
    }
    std::fprintf(stderr, "zv_drop_file: no answer from the window\n");
    return 1;
}
