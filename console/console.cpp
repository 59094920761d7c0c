#include "console/console.hpp"

#include "console/clock.hpp"
#include "console/heard_time.hpp"
#include "console/host_closed.hpp"
#include "console/line_editor.hpp"
#include "console/spoken_cues.hpp"
#include "host/cp850.hpp"

#include <string>
#include <utility>
#include <variant>

namespace zv::console {

Console::Console(host::Host& host) : host_(host), music_(host) {}

void Console::clear() {
    // Text printed without ending its line is still said before the screen goes.
    if (const std::string rest = spoken_.unended(screen_); !rest.empty()) {
        say(host::SpeechKind::line, rest);
    }
    screen_.clear();
    spoken_.restart(screen_);
    if (said_since_clear_) {
        say(host::SpeechKind::clear, {});
        said_since_clear_ = false;
    }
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

void Console::say(host::SpeechKind kind, std::string_view cp850, bool by_key) {
    const std::string text = host::cp850_to_utf8(spoken_form(cp850));
    std::string screen;
    for (const std::string& line : spoken_.screen_lines(screen_)) {
        screen += (screen.empty() ? "" : "\n") + host::cp850_to_utf8(spoken_form(line));
    }
    // Only a clear that comes straight after the player's key stops what is being said; one
    // the game makes by itself, after saying something, lets it be heard to its end.
    const bool stops = by_key || (kind == host::SpeechKind::clear && key_unanswered_);
    const std::string printed = host::cp850_to_utf8(cp850);
    host_.say({kind, text, stops, screen, printed});
    if (kind != host::SpeechKind::clear && kind != host::SpeechKind::echo) {
        said_since_read_ += cp850;
        said_since_read_ += ' ';
    }
    key_unanswered_ = false;
    if (kind != host::SpeechKind::clear) {
        said_since_clear_ = true;
    }
}

void Console::say_ended_line() {
    if (const std::string text = spoken_.take_ended_line(screen_); !text.empty()) {
        say(host::SpeechKind::line, text);
    }
}

void Console::say_prompt() {
    if (const auto text = spoken_.take_prompt(screen_)) {
        say(host::SpeechKind::prompt, *text);
    }
}

host::KeyEvent Console::next_key(host::KeyReader reader) {
    host_.show(screen_.frame());
    const QueueTicks asked = host_.now();
    const auto key = host_.read_key(reader);
    if (!key) {
        throw HostClosed{};
    }
    heard_in_last_read_ = heard_part(host_.speech_progress(), asked, host_.now(),
                                     speaking_allowance(said_since_read_));
    said_since_read_.clear();
    key_unanswered_ = true;
    return *key;
}

std::string Console::read_key() {
    say_prompt();
    // The count-and-character constructor keeps code 0 as a string of length one; callers never
    // get an empty string.
    return std::string(1, static_cast<char>(next_key(host::KeyReader::key).code));
}

std::string Console::read_key_cued() {
    say_prompt();
    say(host::SpeechKind::cue, key_wanted_cue);
    return read_key();
}

TitleKey Console::read_title_key() {
    say_prompt();
    for (;;) {
        const host::KeyEvent key = next_key(host::KeyReader::title);
        if (key.key != host::Key::bank_given) {
            return {std::string(1, static_cast<char>(key.code)), std::nullopt};
        }
        if (auto bank = host_.take_given_bank()) {
            return {{}, std::move(bank)};
        }
    }
}

std::string Console::read_line(std::string_view prompt) {
    screen_.print(prompt);
    say_prompt();
    // Each character is said as it is typed, and what each erase took; the editor ends the line
    // with Enter, and the whole row, prompt and name, is then said.
    std::string line = edit_line(
        screen_, [this] { return next_key(host::KeyReader::line); },
        [this](std::string_view text, LineEdit edit) {
            if (edit == LineEdit::typed) {
                say(host::SpeechKind::echo, text, true);
            } else {
                say(host::SpeechKind::cue, erased_cue(text, edit), true);
            }
        });
    say_ended_line();
    return first_field(line);
}

float Console::read_clock() {
    return read_clock_without(0);
}

float Console::read_clock_without(QueueTicks left_out) {
    return clock_seconds(clock_tick_of_day(host_.now() - left_out));
}

void Console::wait_for_next_clock_tick() {
    host_.show(screen_.frame());
    if (!host_.sleep_until(start_of_next_clock_tick(host_.now()))) {
        throw HostClosed{};
    }
}

void Console::play(std::string_view music, std::span<const MusicVariable> variables) {
    host_.show(screen_.frame());
    music_.play(music, variables);
}

void Console::beep() {
    host_.show(screen_.frame());
    music_.beep();
}

std::optional<host::RecordsFailure> Console::append_records_line(std::string_view file_name,
                                                                 std::string_view line) {
    auto outcome = host_.append_records_line(file_name, line);
    if (std::holds_alternative<host::RecordsStopped>(outcome)) {
        throw HostClosed{};
    }
    if (auto* failure = std::get_if<host::RecordsFailure>(&outcome)) {
        return std::move(*failure);
    }
    return std::nullopt;
}

void Console::report_system_error(const host::RecordsFailure& failure) {
    host_.close_display();
    host_.show(screen_.frame());
    try {
        music_.play_out();
    } catch (const HostClosed&) {
        // A signal cut the music short: the report is still due, and so is the failing status.
    }
    std::string report = "Error " + std::to_string(host::error_number(failure.error)) +
                         " at pgm-ctr: " + std::to_string(static_cast<int>(failure.step));
    if (!failure.unrestored.empty()) {
        report += '\n' + failure.unrestored;
    }
    host_.report_error(report);
}

void Console::end_program() {
    host_.show(screen_.frame());
    try {
        music_.play_out();
    } catch (const HostClosed&) {
        // Stopped while the music played out: the program ends all the same, with its status.
    }
}

} // namespace zv::console
