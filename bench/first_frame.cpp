// zv_first_frame: how long a program takes from its start to its first picture on the screen.
//
//   zv_first_frame RUNS PROGRAM [ARGUMENTS...]
//
// Starts PROGRAM RUNS times on the X display of $DISPLAY. Each time it polls, about every
// millisecond, for a mapped top-level window of the program's process (_NET_WM_PID) whose top
// rows hold a pixel that is not black, then ends the program with SIGTERM. Prints one line
// "run N ms T" per run and "median_ms T". The game's title screen and the reference's picture
// both have a green band at the top, so a row of window pixels near the top tells that the
// first frame has been presented.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::optional<long> window_pid(Display* display, Window window, Atom pid_atom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    std::optional<long> pid;
    if (type == XA_CARDINAL && format == 32 && count == 1) {
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    XFree(data);
    return pid;
}

// True when a mapped top-level window of `pid` shows a non-black pixel in its top rows.
bool shows_picture(Display* display, pid_t pid, Atom pid_atom) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        return false;
    }
    bool shown = false;
    for (unsigned int i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable ||
            window_pid(display, children[i], pid_atom) != pid) {
            continue;
        }
        const int rows = std::min(attributes.height, 8);
        XImage* image =
            XGetImage(display, children[i], 0, 0, static_cast<unsigned int>(attributes.width),
                      static_cast<unsigned int>(rows), AllPlanes, ZPixmap);
        if (image == nullptr) {
            continue;
        }
        for (int y = 0; y < rows && !shown; ++y) {
            for (int x = 0; x < attributes.width && !shown; ++x) {
                shown = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
            }
        }
        XDestroyImage(image);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return shown;
}

int ignore_errors(Display*, XErrorEvent*) {
    return 0; // a window that went away between the query and the look at it
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: zv_first_frame RUNS PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "zv_first_frame: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(&ignore_errors);
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    std::vector<double> times;
    for (int run = 1; run <= runs; ++run) {
        const auto start = Clock::now();
        const pid_t child = fork();
        if (child == 0) {
            execvp(argv[2], &argv[2]);
            std::perror("zv_first_frame: exec");
            _exit(127);
        }
        std::optional<double> ms;
        bool ended = false;
        while (Clock::now() - start < std::chrono::seconds(10)) {
            if (shows_picture(display, child, pid_atom)) {
                ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                break;
            }
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!ended) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
        }
        if (!ms) {
            std::fprintf(stderr, "zv_first_frame: %s showed no picture within 10 s\n", argv[2]);
            return 1;
        }
        std::printf("run %d ms %.1f\n", run, *ms);
        times.push_back(*ms);
        // Let the server forget the window before the next start.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::sort(times.begin(), times.end());
    std::printf("median_ms %.1f\n", times[times.size() / 2]);
    XCloseDisplay(display);
    return 0;
}
