// zelvorantiquembrasol: the game in a window on the desktop, on Linux or on Windows
// (desktop_host.hpp).
#include "app/desktop_host.hpp"
#include "app/run_game.hpp"
#include "console/console.hpp"

#include <memory>
#include <stdexcept>
#include <string>

int main(int argc, char**) {
    using namespace zv;
    if (argc > 1) {
        app::report_fatal_line("zelvorantiquembrasol takes no arguments");
        return 2;
    }
    std::unique_ptr<host::Host> host;
    try {
        host = app::open_desktop_host();
    } catch (const std::runtime_error& error) {
        app::report_fatal_line(std::string("zelvorantiquembrasol: ") + error.what());
        return 1;
    }
    console::Console console(*host);
    // The window closed (or a signal came): the program ends at once, with status 0.
    const app::GameEnd end = app::run_game(console, "zelvorantiquembrasol", 0);
    if (end.way == app::GameEnd::Way::internal_error) {
        app::report_fatal_line(end.line);
    }
    return end.status;
}
