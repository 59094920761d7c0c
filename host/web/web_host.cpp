#include "host/web/web_host.hpp"

#include "host/cp850.hpp"
#include "host/palette.hpp"
#include "host/typed_text.hpp"
#include "host/web/page_bridge.hpp"
#include "host/web/web_keyboard.hpp"
#include "host/web/web_records_file.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace zv::host {
namespace {

enum PageState { state_key = 0, state_line = 1, state_sound = 2, state_sleep = 3 };

constexpr auto picture_size = static_cast<std::size_t>(Frame::width * Frame::height);

WebClock start_clock() {
    const double start_tick = zv_page_start_tick();
    if (start_tick >= 0) {
        return WebClock::virtual_from(
            static_cast<QueueTicks>(start_tick) * queue_ticks_per_clock_tick, zv_page_now());
    }
    int month = 0;
    int day = 0;
    int year = 0;
    double milliseconds = 0;
    const double now = zv_page_now();
    zv_page_local_time(&month, &day, &year, &milliseconds);
    return WebClock::following(queue_ticks_of_milliseconds(milliseconds), now);
}

} // namespace

WebHost::WebHost()
    : clock_(start_clock()), run_ahead_(clock_.is_virtual() ? 0 : RunAhead::default_lead),
      picture_(new std::uint32_t[picture_size]) {
    // The canvas's bytes are red, green, blue, alpha; WebAssembly is little-endian.
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colours_[i] = 0xFF000000u | static_cast<std::uint32_t>(palette[i].blue) << 16 |
                      static_cast<std::uint32_t>(palette[i].green) << 8 | palette[i].red;
    }
    fixed_date_ = zv_page_date(&date_.month, &date_.day, &date_.year) != 0;
}

QueueTicks WebHost::real_now() {
    return clock_.now(zv_page_now());
}

QueueTicks WebHost::now() {
    return run_ahead_.now(real_now());
}

void WebHost::show(const Frame& frame) {
    if (const Frame* picture = run_ahead_.picture(frame, real_now())) {
        present(*picture);
    }
}

void WebHost::present(const Frame& frame) {
    if (presented_ && frame.generation == presented_generation_) {
        return;
    }
    for (std::size_t i = 0; i < picture_size; ++i) {
        picture_[i] = colours_[frame.pixels[i] & 15u];
    }
    zv_page_present(picture_.get());
    presented_ = true;
    presented_generation_ = frame.generation;
}

void WebHost::take_input() {
    std::array<char, 256> buffer{};
    for (;;) {
        const int kind = zv_page_take_input(buffer.data(), static_cast<int>(buffer.size()));
        if (kind == 0) {
            return;
        }
        const std::string_view text(buffer.data());
        if (kind == 1) {
            for (const KeyEvent& key : keys_of_typed_text(text)) {
                keys_.push_back(key);
            }
        } else if (const auto key = key_of_dom_name(text)) {
            keys_.push_back(*key);
        }
    }
}

std::optional<KeyEvent> WebHost::read_key(KeyReader reader, const Frame& frame) {
    // Keys are read on the real clock: it catches up with the game first.
    wait_until(run_ahead_.caught_up_at(), frame, state_sound);
    ++reads_;
    zv_page_set_state(reader == KeyReader::line ? state_line : state_key, reads_);
    if (reader == KeyReader::line) {
        show_line_text(frame);
    }
    for (;;) {
        take_input();
        if (!keys_.empty()) {
            const KeyEvent key = keys_.front();
            keys_.pop_front();
            return key;
        }
        show(frame);
        zv_page_wait_for_input(-1);
    }
}

bool WebHost::wait_until(QueueTicks until, const Frame& frame, int state) {
    bool waited = false;
    for (;;) {
        // Also when the wait ends at once: shown now or, the game being ahead, at its time.
        show(frame);
        const double now_ms = zv_page_now();
        const double left = clock_.milliseconds_until(until, now_ms);
        if (left <= 0) {
            clock_.reach(until, now_ms); // a virtual clock behind its pace makes up here
            return true;
        }
        if (!waited) {
            zv_page_set_state(state, 0);
            waited = true;
        }
        double sleep = left;
        if (const auto due = run_ahead_.next_picture_due()) {
            sleep = std::min(sleep, std::max(1.0, clock_.milliseconds_until(*due, now_ms)));
        }
        // Whole milliseconds, rounded up, so that the wait never ends just short of `until`.
        zv_page_sleep(std::ceil(sleep));
        if (sleep >= left) {
            clock_.reach(until, zv_page_now());
        }
    }
}

bool WebHost::wait_for_sound(QueueTicks until, const Frame& frame) {
    if (!wait_until(run_ahead_.sound_wait_end(until), frame, state_sound)) {
        return false;
    }
    run_ahead_.reached(until);
    return true;
}

bool WebHost::sleep_until(QueueTicks until, const Frame& frame) {
    return wait_until(std::max(until, run_ahead_.caught_up_at()), frame, state_sleep);
}

void WebHost::play(const SoundEntry& entry) {
    // The real clock: the output places the entry by how far ahead of it the entry starts.
    zv_page_play(static_cast<double>(entry.start), entry.divisor, entry.sound_ticks,
                 entry.silent_ticks, static_cast<double>(real_now()));
}

Date WebHost::today() {
    if (fixed_date_) {
        return date_;
    }
    Date date;
    double milliseconds = 0;
    zv_page_local_time(&date.month, &date.day, &date.year, &milliseconds);
    return date;
}

std::optional<RecordsFailure> WebHost::append_records_line(std::string_view line) {
    WebRecordsFile file;
    const auto failure = host::append_records_line(file, line);
    zv_page_records_changed();
    return failure;
}

void WebHost::close_display() {
    // The picture stays on the page, as the game last drew it.
    zv_page_close_display();
}

void WebHost::report_error(std::string_view report) {
    zv_page_report_error(std::string(report).c_str());
}

} // namespace zv::host

namespace zv::host {

// The row being typed on, for the page's large text: the typed name shows there as it grows.
void WebHost::show_line_text(const Frame& frame) {
    std::string row;
    for (int column = 1; column < frame.cursor_column && column <= Frame::columns; ++column) {
        const std::uint8_t byte = frame.cell(frame.cursor_row, column);
        row.push_back(static_cast<char>(byte == 0 ? ' ' : byte));
    }
    zv_page_line_text(cp850_to_utf8(row).c_str());
}

void WebHost::say(const Speech& speech) {
    zv_page_say(static_cast<int>(speech.kind), std::string(speech.text).c_str(),
                speech.stops ? 1 : 0, std::string(speech.screen).c_str());
}

SpeechProgress WebHost::speech_progress() {
    double said_at = -1;
    switch (zv_page_speech_progress(&said_at)) {
    case 1:
        if (said_at < 0) {
            return {Hearing::with_end, std::nullopt};
        }
        return {Hearing::with_end, clock_.now(said_at)};
    case 2:
        return {Hearing::without_end, std::nullopt};
    default:
        return {};
    }
}

} // namespace zv::host
