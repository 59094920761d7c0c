// zelvorantiquembrasol: the game in a window on the desktop.
#include "app/internal_error.hpp"
#include "console/console.hpp"
#include "console/host_closed.hpp"
#include "game/game.hpp"
#include "host/sdl/linux_desktop_host.hpp"

#include <cstdio>
#include <memory>
#include <stdexcept>

int main(int argc, char**) {
    using namespace zv;
    if (argc > 1) {
        std::fprintf(stderr, "zelvorantiquembrasol takes no arguments\n");
        return 2;
    }
    std::unique_ptr<host::LinuxDesktopHost> host;
    try {
        host = std::make_unique<host::LinuxDesktopHost>();
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "zelvorantiquembrasol: %s\n", error.what());
        return 1;
    }
    console::Console console(*host);
    try {
        return game::run_game(console);
    } catch (const console::HostClosed&) {
        // The window was closed (or a signal came): the program ends at once.
        return 0;
    } catch (const console::MusicRejected& rejected) {
        return app::report_internal_error("zelvorantiquembrasol", rejected);
    }
}
