// zelvorantiquembrasol: the game in a window on the desktop, on Linux or on Windows.
#include "app/internal_error.hpp"
#include "console/console.hpp"
#include "console/host_closed.hpp"
#include "game/game.hpp"

#ifdef _WIN32
#include "host/windows/windows_host.hpp"
using DesktopHost = zv::host::WindowsHost;
#else
#include "host/linux/linux_desktop_host.hpp"
using DesktopHost = zv::host::LinuxDesktopHost;
#endif

#include <memory>
#include <stdexcept>
#include <string>

int main(int argc, char**) {
    using namespace zv;
    if (argc > 1) {
        DesktopHost::report_fatal_error("zelvorantiquembrasol takes no arguments");
        return 2;
    }
    std::unique_ptr<DesktopHost> host;
    try {
        host = std::make_unique<DesktopHost>();
    } catch (const std::runtime_error& error) {
        DesktopHost::report_fatal_error(std::string("zelvorantiquembrasol: ") + error.what());
        return 1;
    }
    console::Console console(*host);
    try {
        return game::run_game(console);
    } catch (const console::HostClosed&) {
        // The window was closed (or a signal came): the program ends at once.
        return 0;
    } catch (const console::MusicRejected& rejected) {
        DesktopHost::report_fatal_error(
            app::internal_error_message("zelvorantiquembrasol", rejected));
        return app::status_internal_error;
    }
}
