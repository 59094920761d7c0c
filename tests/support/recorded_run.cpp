/*
 * Parses a script, plays it through the game on a scripted host and gathers the results in one
 * RecordedRun. The host writes its log to a memory stream, while a forwarding host between it and
 * the console copies pictures and error text straight into the run. Once the host is gone the
 * stream is closed and cut into log lines, which the JSON helpers below take apart.
 */
#include "tests/support/recorded_run.hpp"

#include "app/run_game.hpp"
#include "console/console.hpp"
#include "tests/support/forwarding_host.hpp"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace zv::testing {

namespace {

// Forwards to the scripted host and copies the picture at every wait.
class RecordingHost final : public ForwardingHost {
public:
    RecordingHost(host::ScriptedHost& inner, RecordedRun& run) : ForwardingHost(inner), run_(run) {}

    std::optional<host::KeyEvent> read_key(host::KeyReader reader) override {
        // Stored before forwarding, so a read that ends the script still leaves its picture.
        // frame() needs an earlier show().
        run_.reads.push_back(frame());
        return ForwardingHost::read_key(reader);
    }
    bool wait_for_sound(QueueTicks until) override {
        // A wait whose time has already come, until == now() included, is forwarded but leaves no
        // picture.
        if (until > now()) {
            run_.sound_waits.push_back(frame());
        }
        return ForwardingHost::wait_for_sound(until);
    }
    void report_error(std::string_view report) override {
        run_.stderr_text += std::string(report) + "\n";
        ForwardingHost::report_error(report);
    }

private:
    RecordedRun& run_;
};

} // namespace

std::vector<std::string> RecordedRun::events(std::string_view event) const {
    // The closing quote keeps an event from matching a longer name that starts with it; "event"
    // must be the first member of the line.
    const std::string key = "{\"event\":\"" + std::string(event) + "\"";
    std::vector<std::string> found;
    for (const std::string& line : log) {
        if (line.rfind(key, 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

RecordedRun run_script(std::string_view script, host::ScriptedOptions options,
                       const questions::Bank& bank) {
    auto parsed = host::parse_script(script);
    if (auto* error = std::get_if<host::ScriptError>(&parsed)) {
        throw std::invalid_argument("bad script line " + std::to_string(error->line) + ": " +
                                    error->reason);
    }
    RecordedRun run;
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&buffer, &size);
    {
        // The host writes to `out`, so this block ends its life before the stream is closed.
        host::ScriptedHost host(std::move(options),
                                std::move(std::get<std::vector<host::ScriptItem>>(parsed)), out);
        RecordingHost recording(host, run);
        console::Console console(recording);
        // As the replay tool runs it: status 3 when the script ran out.
        const app::GameEnd end = app::run_game(console, "zelvorantiquembrasol-replay", 3, bank);
        if (end.way == app::GameEnd::Way::internal_error) {
            throw std::logic_error(end.line);
        }
        run.status = end.status;
        if (end.way == app::GameEnd::Way::finished) {
            host.log_exit(run.status, console.screen().frame());
        }
        run.last = console.screen().frame();
    }
    // The stream sets buffer and size on a flush or close, so they are read only after this; the
    // buffer is then ours to free.
    std::fclose(out);
    std::string_view all(buffer, size);
    while (!all.empty()) {
        const std::size_t end = all.find('\n');
        // "a\nb\n" gives "a" and "b" with no empty line at the end; a last line without a newline
        // is kept too.
        run.log.emplace_back(all.substr(0, end));
        all = end == std::string_view::npos ? std::string_view{} : all.substr(end + 1);
    }
    std::free(buffer);
    return run;
}

long long json_number(const std::string& line, std::string_view name) {
    const std::string key = "\"" + std::string(name) + "\":";
    const std::size_t at = line.find(key);
    if (at == std::string::npos) {
        return -1;
    }
    return std::strtoll(line.c_str() + at + key.size(), nullptr, 10);
}

std::string screen_row(const std::string& line, int row) {
    std::size_t at = line.find("\"screen\":[");
    if (at == std::string::npos) {
        return {};
    }
    at += 10;
    for (int r = 1; r <= row; ++r) {
        const std::size_t open = line.find('"', at);
        std::size_t close = open + 1;
        std::string text;
        while (line[close] != '"') {
            // The backslash is dropped and the character after it taken as it stands, so an
            // escaped quote does not end the row.
            if (line[close] == '\\') {
                ++close;
            }
            text += line[close++];
        }
        if (r == row) {
            return text;
        }
        at = close + 1;
    }
    return {};
}

std::string frame_row(const host::Frame& frame, int row) {
    // Rows count from 1: row 5 starts 4 * columns bytes in.
    std::string text(reinterpret_cast<const char*>(frame.text.data()) +
                         (row - 1) * host::Frame::columns,
                     host::Frame::columns);
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the result is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

} // namespace zv::testing
