// zelvorantiquembrasol-replay: runs the real game on the scripted host and logs what happens.
#include "app/replay_options.hpp"
#include "app/run_game.hpp"
#include "console/console.hpp"
#include "host/scripted/script.hpp"
#include "host/scripted/scripted_host.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace {

constexpr int status_bad_input = 2;
constexpr int status_script_ended = 3;

bool read_script(const std::string& name, std::string& text) {
    if (name == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return !std::cin.bad();
    }
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

} // namespace

int main(int argc, char** argv) {
    using namespace zv;
    const auto parsed = app::parse_replay_arguments({argv + 1, argv + argc});
    if (const auto* reason = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "zelvorantiquembrasol-replay: %s\n%s\n", reason->c_str(),
                     app::replay_usage);
        return status_bad_input;
    }
    const auto& command = std::get<app::ReplayCommand>(parsed);

    std::string text;
    if (!read_script(command.script, text)) {
        std::fprintf(stderr, "zelvorantiquembrasol-replay: cannot read script '%s'\n",
                     command.script.c_str());
        return status_bad_input;
    }
    auto script = host::parse_script(text);
    if (const auto* error = std::get_if<host::ScriptError>(&script)) {
        std::fprintf(stderr, "zelvorantiquembrasol-replay: %s: line %d: %s\n",
                     command.script.c_str(), error->line, error->reason.c_str());
        return status_bad_input;
    }
    if (command.options.shots_dir) {
        std::error_code ignored;
        std::filesystem::create_directories(*command.options.shots_dir, ignored);
    }

    host::ScriptedHost host(command.options,
                            std::move(std::get<std::vector<host::ScriptItem>>(script)), stdout);
    console::Console console(host);
    const app::GameEnd end =
        app::run_game(console, "zelvorantiquembrasol-replay", status_script_ended);
    if (end.way == app::GameEnd::Way::finished) {
        host.log_exit(end.status, console.screen().frame());
    } else if (end.way == app::GameEnd::Way::internal_error) {
        std::fprintf(stderr, "%s\n", end.line.c_str());
    }
    if (host.failed_shot()) {
        std::fprintf(stderr, "zelvorantiquembrasol-replay: cannot write shot %s\n",
                     host.failed_shot()->c_str());
    }
    return end.status;
}
