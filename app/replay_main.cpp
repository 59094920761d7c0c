// zelvorantiquembrasol-replay: runs the real game on the scripted host and logs what happens.
#include "app/given_bank.hpp"
#include "app/replay_options.hpp"
#include "app/run_game.hpp"
#include "console/console.hpp"
#include "host/input_excerpt.hpp"
#include "host/posix/bank_file_reading.hpp"
#include "host/posix/regular_file.hpp"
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

// Also the status of a run that went to its end but could not write a shot.
constexpr int status_bad_input = 2;
// Handed to run_game as its closed status, so it comes back when the host closes before the game
// ends by itself.
constexpr int status_script_ended = 3;

// A script larger than this is refused: whole games take a few kB each.
constexpr std::size_t largest_script = 64 * 1024 * 1024;

// What --help prints.
constexpr const char* replay_help =
    "Runs the game on a virtual clock with keys from SCRIPT (a file, or - for standard input)\n"
    "and prints what happens as JSON, one event a line. See zelvorantiquembrasol-replay(6).\n"
    "  --start-tick N            the clock tick at start, 0 to 1573039 (default 786520)\n"
    "  --date MM-DD-YYYY         the system date (default 01-01-2000)\n"
    "  --records-dir DIR         the folder of RECORDS.TXT (default: the current one)\n"
    "  --records-fault STEP:NUM  the next records write fails at open, write or close with\n"
    "                            76, 75 or 61\n"
    "  --say                     also the text handed on for speech, as say events\n"
    "  --shots DIR               a PNG of the screen before every key read, and at the end\n"
    "Exit status: the game's (0, or 1 after a records error; 70 for a fault of the program),\n"
    "2 for a bad option or script or a shot not written, 3 when the script ran out of keys.\n";

// Standard input's text (a pipe, a FIFO, a file), or the reason it cannot be had.
std::optional<std::string> read_standard_input(std::string& text) {
    char chunk[65536];
    for (;;) {
        // fread need not set errno when it fails, so an old value is cleared first. The value is
        // saved right after the read, and a 0 left there is reported as EIO.
        errno = 0;
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, stdin);
        const int error = errno;
        if (std::ferror(stdin)) {
            return std::string(std::strerror(error != 0 ? error : EIO));
        }
        // Tested before the append, so the text never grows past the limit: 67108864 bytes in all
        // still pass, one more is refused.
        if (text.size() + got > largest_script) {
            return "larger than 64 MiB";
        }
        text.append(chunk, got);
        // With errors ruled out above, a short read means the end of the input. A script of
        // exactly 65536 bytes fills the first chunk and ends on a second read of 0 bytes.
        if (got < sizeof chunk) {
            return std::nullopt;
        }
    }
}

// The script's text, or the reason it cannot be had. A SCRIPT named must be a regular file, so
// that a FIFO without a writer or a device never holds the tool up; standard input is read to
// its end whatever it is.
std::optional<std::string> read_script(const std::string& name, std::string& text) {
    // A file really called - can still be given as ./-, which takes the path below.
    if (name == "-") {
        return read_standard_input(text);
    }
    auto read = zv::host::read_regular_file_or_refusal(name, largest_script);
    if (auto* bytes = std::get_if<std::string>(&read)) {
        text = std::move(*bytes);
        return std::nullopt;
    }
    const auto refusal = std::get<zv::host::FileRefusal>(read);
    switch (refusal.why) {
    case zv::host::FileRefusal::Why::cannot_open:
        // os_error is read for this refusal only; the other two have a fixed text.
        return std::string(std::strerror(refusal.os_error));
    case zv::host::FileRefusal::Why::not_regular:
        return "not a regular file (a pipe or a FIFO can be given on standard input, as -)";
    case zv::host::FileRefusal::Why::too_large:
        // Leaves the switch for the return below it, so that the function ends with a value on
        // every path.
        break;
    }
    return "larger than 64 MiB";
}

} // namespace

// Arguments, script, bank and shots folder are checked in that order, and each failure returns 2
// before the host that gets stdout exists. Complaints go to standard error, which keeps them out
// of the event log.
int main(int argc, char** argv) {
    using namespace zv;
    const auto parsed = app::parse_replay_arguments({argv + 1, argv + argc});
    if (std::holds_alternative<app::ReplayHelp>(parsed)) {
        // Help that was asked for is a normal result: standard output and status 0. The same usage
        // line after a bad argument goes to standard error with status 2.
        std::printf("%s\n%s", app::replay_usage, replay_help);
        return 0;
    }
    if (const auto* reason = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "zelvorantiquembrasol-replay: %s\n%s\n", reason->c_str(),
                     app::replay_usage);
        return status_bad_input;
    }
    // The other two alternatives have returned by now, so this get cannot throw.
    const auto& command = std::get<app::ReplayCommand>(parsed);

    std::string text;
    // A value here means failure: read_script returns the reason, or nothing once text is filled.
    if (const auto reason = read_script(command.script, text)) {
        std::fprintf(stderr, "zelvorantiquembrasol-replay: cannot read script %s: %s\n",
                     host::quoted_name(command.script).c_str(), reason->c_str());
        return status_bad_input;
    }
    // Not const, because its items are moved into the host further down.
    auto script = host::parse_script(text);
    if (const auto* error = std::get_if<host::ScriptError>(&script)) {
        std::fprintf(stderr, "zelvorantiquembrasol-replay: %s: line %d: %s\n",
                     host::quoted_name(command.script).c_str(), error->line, error->reason.c_str());
        return status_bad_input;
    }
    std::optional<questions::Bank> bank;
    if (command.bank_file) {
        auto given = app::given_bank(host::load_bank_file(*command.bank_file),
                                     "zelvorantiquembrasol-replay");
        if (const auto* report = std::get_if<std::string>(&given)) {
            // given_bank has already put the program's name before each line, so none is added
            // here.
            std::fprintf(stderr, "%s\n", report->c_str());
            return app::status_bad_bank;
        }
        bank.emplace(std::move(std::get<questions::Bank>(given)));
    }
    if (command.options.shots_dir) {
        std::error_code error;
        // The outcome of this call is not looked at; the is_directory test decides. A folder that
        // is already there passes, and a plain file of that name is refused. The error_code forms
        // report a failure without throwing.
        std::filesystem::create_directories(*command.options.shots_dir, error);
        if (!std::filesystem::is_directory(*command.options.shots_dir, error)) {
            std::fprintf(stderr, "zelvorantiquembrasol-replay: cannot make the shots folder %s\n",
                         host::quoted_name(command.options.shots_dir->string()).c_str());
            return status_bad_input;
        }
    }

    // The items are moved out of script, which must not be read after this.
    host::ScriptedHost host(command.options,
                            std::move(std::get<std::vector<host::ScriptItem>>(script)), stdout);
    console::Console console(host);
    const app::GameEnd end =
        app::run_game(console, "zelvorantiquembrasol-replay", status_script_ended,
                      bank ? *bank : questions::Bank::original());
    if (end.way == app::GameEnd::Way::finished) {
        // Only a game that ended by itself logs its exit, with the last frame of the screen. When
        // the host closed, nothing is printed here and status 3 alone tells of it.
        host.log_exit(end.status, console.screen().frame());
    } else if (end.way == app::GameEnd::Way::internal_error) {
        std::fprintf(stderr, "%s\n", end.line.c_str());
    }
    // The run went on to its end, its log whole; but a shot asked for is missing.
    if (host.failed_shot()) {
        std::fprintf(stderr, "zelvorantiquembrasol-replay: cannot write shot %s\n",
                     host::quoted_name(host.failed_shot()->string()).c_str());
        // Replaces the game's own status, so a game that finished with 0 still returns 2 when a
        // shot is missing.
        return status_bad_input;
    }
    return end.status;
}
