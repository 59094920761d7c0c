/*
 * Turns the game's presentation calls into changes of one screen and calls to the host. Printing
 * and drawing alter the screen, whose frame travels to the host with key reads, clock waits and
 * sound. When a line ends or a read starts, the tracker of spoken text yields what is new on the
 * screen, which is converted from code page 850 to UTF-8 and said. A stop reported by the host
 * unwinds the caller as HostClosed, except while the two closing methods play out the music.
 */
#include "console/console.hpp"

#include "console/clock.hpp"
#include "console/host_closed.hpp"
#include "console/line_editor.hpp"
#include "host/cp850.hpp"

#include <string>

namespace zv::console {

Console::Console(host::Host& host) : host_(host), music_(host) {}

void Console::clear() {
    // Text printed without ending its line is still said before the screen goes.
    if (const std::string rest = spoken_.unended(screen_); !rest.empty()) {
        host_.say(host::SpeechKind::line, host::cp850_to_utf8(rest));
        said_since_clear_ = true;
    }
    // A clear is said only after something else was: two clears in a row reach speech once, and a
    // clear before any spoken text not at all. The unended text said just above counts.
    if (said_since_clear_) {
        host_.say(host::SpeechKind::clear, {});
        said_since_clear_ = false;
    }
    screen_.clear();
    // Follows the clear, so that the tracker restarts from the blank screen and not from the old
    // text.
    spoken_.restart(screen_);
}

void Console::print_line(std::string_view cp850) {
    screen_.print(cp850);
    new_line();
}

void Console::new_line() {
    screen_.new_line();
    say_ended_line();
}

// The first pass also ends and says text already standing on the cursor's row. A count of 0 or
// less does nothing.
void Console::empty_lines(int count) {
    for (int i = 0; i < count; ++i) {
        new_line();
    }
}

void Console::say_ended_line() {
    if (const std::string text = spoken_.take_ended_line(screen_); !text.empty()) {
        host_.say(host::SpeechKind::line, host::cp850_to_utf8(text));
        said_since_clear_ = true;
    }
}

void Console::say_prompt() {
    if (const auto text = spoken_.take_prompt(screen_)) {
        host_.say(host::SpeechKind::prompt, host::cp850_to_utf8(*text));
        said_since_clear_ = true;
    }
}

host::KeyEvent Console::next_key(host::KeyReader reader) {
    const auto key = host_.read_key(reader, screen_.frame());
    if (!key) {
        throw HostClosed{};
    }
    return *key;
}

std::string Console::read_key() {
    say_prompt();
    // The count-and-character constructor keeps code 0 as a string of length one; callers never
    // get an empty string.
    return std::string(1, static_cast<char>(next_key(host::KeyReader::key).code));
}

std::string Console::read_line(std::string_view prompt) {
    screen_.print(prompt);
    say_prompt();
    // The editor ends the line with Enter; the whole row, prompt and echo, is then said.
    std::string line = edit_line(screen_, [this] { return next_key(host::KeyReader::line); });
    say_ended_line();
    return first_field(line);
}

float Console::read_clock() {
    return clock_seconds(clock_tick_of_day(host_.now()));
}

void Console::wait_for_next_clock_tick() {
    if (!host_.sleep_until(start_of_next_clock_tick(host_.now()), screen_.frame())) {
        throw HostClosed{};
    }
}

void Console::play(std::string_view music, std::span<const MusicVariable> variables) {
    music_.play(music, variables, screen_.frame());
}

void Console::beep() {
    music_.beep(screen_.frame());
}

std::optional<host::RecordsFailure> Console::append_records_line(std::string_view line) {
    auto failure = host_.append_records_line(line);
    // Only a stop is thrown. Other failures go back to the caller as a value, and an empty
    // optional means that none was reported.
    if (failure && failure->stopped()) {
        throw HostClosed{};
    }
    return failure;
}

void Console::report_system_error(const host::RecordsFailure& failure) {
    host_.close_display();
    try {
        music_.play_out(screen_.frame());
    } catch (const HostClosed&) {
        // A signal cut the music short: the report is still due, and so is the failing status.
    }
    std::string report = "Error " + std::to_string(failure.error_number) +
                         " at pgm-ctr: " + std::to_string(static_cast<int>(failure.step));
    if (!failure.unrestored.empty()) {
        report += '\n' + failure.unrestored;
    }
    host_.report_error(report);
}

void Console::end_program() {
    try {
        music_.play_out(screen_.frame());
    } catch (const HostClosed&) {
        // Stopped while the music played out: the program ends all the same, with its status.
    }
}

} // namespace zv::console
