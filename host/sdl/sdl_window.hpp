// The game's window: the 640 x 480 picture at a whole-number scale, centred on black, painted
// into the window surface (no GPU renderer) and presented only when it changed. In full screen
// the picture fills the screen's height (or width) where a whole scale would leave wide
// borders, scaled sharp.
#pragma once

#include "host/frame.hpp"
#include "host/sdl/sharp_scaling.hpp"
#include "host/sdl/window_scale.hpp"

#include <SDL_video.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zv::host {

class SdlWindow {
public:
    // Opens the window with the first of `video_drivers` (SDL's hint, "x11,wayland") that
    // works, or with SDL's own choice when it is empty; throws std::runtime_error when it cannot.
    explicit SdlWindow(const std::string& video_drivers);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Shows `frame` when it differs from the picture shown or the window must be repainted;
    // true when it painted.
    bool present(const Frame& frame);

    // The window was exposed or resized: paint again at the next present().
    void invalidate() { dirty_ = true; }

    void toggle_full_screen();

    SDL_Window* handle() const { return window_; }

    // Where the picture went at the last paint.
    const Viewport& viewport() const { return viewport_; }

private:
    void paint(const Frame& frame, SDL_Surface* surface);
    // Places the first window again once the system tells its frame, if that changes the
    // placement; for a second after the window is shown, and only once.
    void follow_the_frame();

    static constexpr std::uint64_t frame_wait_ms = 1000;

    SDL_Window* window_ = nullptr;
    bool dirty_ = true;
    std::uint64_t generation_ = 0;
    Viewport viewport_{};
    SharpScaler scaler_;
    WindowBorders placed_with_{};
    std::uint64_t shown_at_ = 0;
    bool following_frame_ = true;
};

} // namespace zv::host
