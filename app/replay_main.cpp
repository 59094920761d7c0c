// zelvorantiquembrasol-replay: runs the real game on the scripted host and logs what happens.
#include "app/given_bank.hpp"
#include "app/replay_options.hpp"
#include "app/run_game.hpp"
#include "console/console.hpp"
#include "host/posix/bank_file_reading.hpp"
#include "host/scripted/script.hpp"
#include "host/scripted/scripted_host.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace {

constexpr int status_bad_input = 2;
constexpr int status_script_ended = 3;

// A script larger than this is refused: whole games take a few kB each.
constexpr std::size_t largest_script = 64 * 1024 * 1024;

// The script's text, or the reason it cannot be had. A pipe or FIFO is read to its end like a
// file; a folder, a read error or a script beyond the limit (/dev/zero) is refused.
std::optional<std::string> read_script(const std::string& name, std::string& text) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(nullptr, &std::fclose);
    std::FILE* file = stdin;
    if (name != "-") {
        opened.reset(std::fopen(name.c_str(), "rb"));
        if (!opened) {
            return std::string(std::strerror(errno));
        }
        file = opened.get();
    }
    char chunk[65536];
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        const int error = errno;
        if (std::ferror(file)) {
            return std::string(std::strerror(error != 0 ? error : EIO));
        }
        if (text.size() + got > largest_script) {
            return "larger than 64 MiB";
        }
        text.append(chunk, got);
        if (got < sizeof chunk) {
            break;
        }
    }
    return std::nullopt;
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
    if (const auto reason = read_script(command.script, text)) {
        std::fprintf(stderr, "zelvorantiquembrasol-replay: cannot read script '%s': %s\n",
                     command.script.c_str(), reason->c_str());
        return status_bad_input;
    }
    auto script = host::parse_script(text);
    if (const auto* error = std::get_if<host::ScriptError>(&script)) {
        std::fprintf(stderr, "zelvorantiquembrasol-replay: %s: line %d: %s\n",
                     command.script.c_str(), error->line, error->reason.c_str());
        return status_bad_input;
    }
    std::optional<questions::Bank> bank;
    if (command.bank_file) {
        auto given = app::given_bank(host::load_bank_file(*command.bank_file),
                                     "zelvorantiquembrasol-replay");
        if (const auto* report = std::get_if<std::string>(&given)) {
            std::fprintf(stderr, "%s\n", report->c_str());
            return app::status_bad_bank;
        }
        bank.emplace(std::move(std::get<questions::Bank>(given)));
    }
    if (command.options.shots_dir) {
        std::error_code ignored;
        std::filesystem::create_directories(*command.options.shots_dir, ignored);
    }

    host::ScriptedHost host(command.options,
                            std::move(std::get<std::vector<host::ScriptItem>>(script)), stdout);
    console::Console console(host);
    const app::GameEnd end =
        app::run_game(console, "zelvorantiquembrasol-replay", status_script_ended,
                      bank ? *bank : questions::Bank::original());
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
