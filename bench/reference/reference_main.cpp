// zv_bench_reference: the yardstick of the benchmarks. The least an SDL2 program can do to show
// the game's window: the same title and size, one 640 x 480 picture blitted to the window
// surface (no GPU renderer), the same audio device playing silence, and a sleep in
// SDL_WaitEvent until the window is closed or "j" is pressed.
#include "host/palette.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int picture_width = 640;
constexpr int picture_height = 480;

// The largest whole multiple of the picture that fits in 90 % of the desktop, at least 1.
int window_scale() {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        return 1;
    }
    const int across = desktop.w * 9 / (picture_width * 10);
    const int down = desktop.h * 9 / (picture_height * 10);
    return std::max(1, std::min(across, down));
}

// Sixteen vertical bars of the 16-colour palette under a green top band.
SDL_Surface* make_picture() {
    std::array<std::uint32_t, 16> xrgb{};
    for (std::size_t i = 0; i < xrgb.size(); ++i) {
        const zv::host::Rgb c = zv::host::palette[i];
        xrgb[i] = std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
    }
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, picture_width, picture_height, 32,
                                                          SDL_PIXELFORMAT_XRGB8888);
    if (picture == nullptr) {
        return nullptr;
    }
    for (int y = 0; y < picture_height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(picture->pixels) +
                                                     y * picture->pitch);
        for (int x = 0; x < picture_width; ++x) {
            row[x] = y < 40 ? xrgb[2] : xrgb[static_cast<std::size_t>(x * 16 / picture_width)];
        }
    }
    return picture;
}

// The picture at the largest whole scale that fits, centred on black.
void show(SDL_Window* window, SDL_Surface* picture) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        return;
    }
    const int scale =
        std::max(1, std::min(surface->w / picture_width, surface->h / picture_height));
    SDL_Rect target{(surface->w - picture_width * scale) / 2,
                    (surface->h - picture_height * scale) / 2, picture_width * scale,
                    picture_height * scale};
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_BlitScaled(picture, nullptr, surface, &target);
    SDL_UpdateWindowSurface(window);
}

void SDLCALL silence(void*, Uint8* stream, int length) {
    std::memset(stream, 0, static_cast<std::size_t>(length));
}

} // namespace

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "zv_bench_reference: %s\n", SDL_GetError());
        return 1;
    }
    // The window surface is the native image, as in the game, not a texture of a GPU renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const int scale = window_scale();
    SDL_Window* window =
        SDL_CreateWindow("ZELVORANTIQUEMBRASOL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         picture_width * scale, picture_height * scale,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Surface* picture = make_picture();
    if (window == nullptr || picture == nullptr) {
        std::fprintf(stderr, "zv_bench_reference: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }

    // The game's audio device: 48 kHz mono, 16-bit, 480 frames a buffer.
    SDL_AudioDeviceID device = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 480;
        want.callback = &silence;
        SDL_AudioSpec have{};
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device != 0) {
            SDL_PauseAudioDevice(device, 0);
        }
    }

    show(window, picture);
    bool running = true;
    SDL_Event event;
    while (running && SDL_WaitEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_KEYDOWN:
            running = event.key.keysym.sym != SDLK_j;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                running = false;
            } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                       event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                show(window, picture);
            }
            break;
        default:
            break;
        }
    }

    if (device != 0) {
        SDL_CloseAudioDevice(device);
    }
    SDL_FreeSurface(picture);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
