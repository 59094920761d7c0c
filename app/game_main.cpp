// zelvorantiquembrasol: the game in a window on the desktop, on Linux or on Windows
// (desktop_host.hpp), with the original's questions or a bank of the player's own.
#include "app/desktop_arguments.hpp"
#include "app/desktop_host.hpp"
#include "app/given_bank.hpp"
#include "app/run_game.hpp"
#include "console/console.hpp"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) {
    using namespace zv;
    const auto parsed = app::parse_desktop_arguments(app::desktop_arguments(argc, argv),
                                                     app::desktop_takes_a_file_alone);
    if (const auto* refusal = std::get_if<std::string>(&parsed)) {
        app::report_fatal_line(*refusal);
        return 2;
    }
    // A bank that cannot be played is refused before the window opens.
    std::optional<questions::Bank> bank;
    if (const auto& file = std::get<app::DesktopArguments>(parsed).bank_file) {
        auto given = app::given_bank(app::load_desktop_bank_file(*file), "zelvorantiquembrasol");
        if (const auto* report = std::get_if<std::string>(&given)) {
            app::report_fatal_line(*report);
            return app::status_bad_bank;
        }
        bank.emplace(std::move(std::get<questions::Bank>(given)));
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
    const app::GameEnd end = app::run_game(console, "zelvorantiquembrasol", 0,
                                           bank ? *bank : questions::Bank::original());
    if (end.way == app::GameEnd::Way::internal_error) {
        app::report_fatal_line(end.line);
    }
    return end.status;
}
