#include "host/sdl/sdl_window.hpp"

#include "host/palette.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zv::host {
namespace {

bool has_environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// One line: what failed, where, and SDL's reason.
std::runtime_error window_error() {
    std::string reason = SDL_GetError();
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    if (reason.empty()) {
        reason = "no reason given";
    }
    std::string where;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        if (has_environment(name)) {
            where += (where.empty() ? " on " : ", ") + std::string(name) + "=" + std::getenv(name);
        }
    }
    if (where.empty()) {
        return std::runtime_error("cannot open the game window: no display (DISPLAY is not set; " +
                                  reason + ")");
    }
    return std::runtime_error("cannot open the game window" + where + ": " + reason);
}

// The frame around the window, all 0 where the system does not tell it (yet).
WindowBorders window_borders(SDL_Window* window) {
    WindowBorders borders;
    if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom,
                                 &borders.right) != 0) {
        borders = {};
    }
    return borders;
}

// The first window's placement on the display it opened on: from the display's whole mode, its
// usable area and the window's frame, each left out when the system does not tell it.
WindowPlacement first_placement(SDL_Window* window, WindowBorders borders) {
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    ScreenArea desktop{0, 0, Frame::width, Frame::height};
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
        desktop = {0, 0, mode.w, mode.h};
    }
    ScreenArea usable = desktop;
    SDL_Rect bounds{};
    if (SDL_GetDisplayUsableBounds(display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
        usable = {bounds.x, bounds.y, bounds.w, bounds.h};
    } else if (SDL_GetDisplayBounds(display, &bounds) == 0) {
        usable.x = bounds.x;
        usable.y = bounds.y;
    }
    return first_window_placement(desktop, usable, borders);
}

bool same_borders(const WindowBorders& a, const WindowBorders& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

WindowPlacement place_first_window(SDL_Window* window, WindowBorders borders) {
    const WindowPlacement placement = first_placement(window, borders);
    SDL_SetWindowSize(window, Frame::width * placement.scale, Frame::height * placement.scale);
    SDL_SetWindowPosition(window, placement.x, placement.y);
    return placement;
}

// True for 32-bit pixels of four 8-bit channels, in any order: the sharp scaler's colours.
bool has_byte_channels(const SDL_PixelFormat* format) {
    if (format->BytesPerPixel != 4) {
        return false;
    }
    for (const Uint8 shift : {format->Rshift, format->Gshift, format->Bshift}) {
        if (shift % 8 != 0) {
            return false;
        }
    }
    return format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0;
}

// Paints the picture at the viewport into a surface of byte channels, black around it.
void paint_32(const Frame& frame, const Viewport& v, SDL_Surface* surface, SharpScaler& scaler) {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colours[i] = SDL_MapRGB(surface->format, palette[i].red, palette[i].green, palette[i].blue);
    }
    const int x0 = std::max(0, v.x);
    const int x1 = std::min(surface->w, v.x + v.width);
    const int y0 = std::max(0, v.y);
    const int y1 = std::min(surface->h, v.y + v.height);
    // The borders.
    const SDL_Rect borders[] = {
        {0, 0, surface->w, y0},
        {0, y1, surface->w, surface->h - y1},
        {0, y0, x0, y1 - y0},
        {x1, y0, surface->w - x1, y1 - y0},
    };
    for (const SDL_Rect& r : borders) {
        if (r.w > 0 && r.h > 0) {
            SDL_FillRect(surface, &r, colours[0]);
        }
    }
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    scaler.set_size(v.scale, v.width, v.height);
    scaler.forget_rows();
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* row = scaler.row(frame, colours, y - v.y);
        std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch + x0 * 4,
                    row + (x0 - v.x), static_cast<std::size_t>(x1 - x0) * 4);
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
}

} // namespace

SdlWindow::SdlWindow(const std::string& video_drivers) {
    if (!video_drivers.empty()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, video_drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw window_error();
    }
    // On X11 the window surface is the native shared-memory image; without this hint SDL would
    // put a GPU texture behind it.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && std::string_view(driver) == "x11") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // The window is made hidden, placed in the usable area with its frame, then shown. Some
    // window systems (X11) tell the frame only once the window is shown, or a moment later:
    // present() places the window again when the frame it learns changes the placement.
    window_ = SDL_CreateWindow("ZELVORANTIQUEMBRASOL", SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, Frame::width, Frame::height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        std::runtime_error error = window_error();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw error;
    }
    placed_with_ = window_borders(window_);
    viewport_.scale = place_first_window(window_, placed_with_).scale;
    SDL_ShowWindow(window_);
    shown_at_ = SDL_GetTicks64();
    follow_the_frame();
    SDL_SetWindowMinimumSize(window_, Frame::width, Frame::height);
}

SdlWindow::~SdlWindow() {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::follow_the_frame() {
    if (!following_frame_) {
        return;
    }
    // A second after showing, the frame is what it is; a player's own size or full screen is
    // never undone.
    if (SDL_GetTicks64() - shown_at_ > frame_wait_ms ||
        (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
        following_frame_ = false;
        return;
    }
    const WindowBorders borders = window_borders(window_);
    if (same_borders(borders, placed_with_)) {
        return;
    }
    following_frame_ = false;
    const WindowPlacement before = first_placement(window_, placed_with_);
    const WindowPlacement now = first_placement(window_, borders);
    placed_with_ = borders;
    if (now.scale != before.scale || now.x != before.x || now.y != before.y) {
        place_first_window(window_, borders);
        dirty_ = true;
    }
}

bool SdlWindow::present(const Frame& frame) {
    follow_the_frame();
    if (!dirty_ && frame.generation == generation_) {
        return false;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        return false;
    }
    paint(frame, surface);
    SDL_UpdateWindowSurface(window_);
    dirty_ = false;
    generation_ = frame.generation;
    return true;
}

void SdlWindow::paint(const Frame& frame, SDL_Surface* surface) {
    const bool full_screen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    viewport_ = full_screen ? full_screen_viewport(surface->w, surface->h)
                            : picture_viewport(surface->w, surface->h);
    if (has_byte_channels(surface->format)) {
        paint_32(frame, viewport_, surface, scaler_);
        return;
    }
    // Other pixel formats: paint in 32 bits and let SDL convert.
    SDL_Surface* scratch =
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
    if (scratch == nullptr) {
        return;
    }
    paint_32(frame, viewport_, scratch, scaler_);
    SDL_BlitSurface(scratch, nullptr, surface, nullptr);
    SDL_FreeSurface(scratch);
}

void SdlWindow::toggle_full_screen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    dirty_ = true;
}

} // namespace zv::host
