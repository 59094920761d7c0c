/*
 * Joins the game to the page through the zv_page_ functions: frames go out as RGBA pixels, sounds
 * as queue entries and text as UTF-8, while keys, banks and the date come in when asked for. Input
 * is polled, never pushed: take_events_until() first empties the page's queue and only then waits.
 * The time of the waits, sounds and speech comes from clock_, which is chosen once at construction
 * and, when virtual, moves only in take_events_until().
 */
#include "host/web/web_host.hpp"

#include "host/cp850.hpp"
#include "host/palette.hpp"
#include "host/typed_text.hpp"
#include "host/web/page_bridge.hpp"
#include "host/web/web_keyboard.hpp"
#include "host/web/web_records_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace zv::host {
namespace {

enum PageState { state_key = 0, state_line = 1, state_sound = 2, state_sleep = 3 };

constexpr auto picture_size = static_cast<std::size_t>(Frame::width * Frame::height);

WebClock start_clock() {
    const double start_tick = zv_page_start_tick();
    if (start_tick >= 0) {
        // The fraction of a clock tick is dropped before scaling: 100.7 starts at queue tick 3200.
        const auto start = static_cast<QueueTicks>(start_tick) * queue_ticks_per_clock_tick;
        return zv_page_paced() != 0 ? WebClock::paced_from(start, zv_page_now())
                                    : WebClock::unpaced_from(start);
    }
    int month = 0;
    int day = 0;
    int year = 0;
    double milliseconds = 0;
    // The monotonic clock is read right beside the local time, because following() takes the two
    // readings as the same moment; a wait between them would shift the whole time line.
    const double now = zv_page_now();
    zv_page_local_time(&month, &day, &year, &milliseconds);
    return WebClock::following(queue_ticks_of_milliseconds(milliseconds), now);
}

} // namespace

// The clock is made first and handed on, since the base class needs to know whether it is virtual
// before any member exists.
WebHost::WebHost() : WebHost(start_clock()) {}

// Sound waits end early only on the real clock; the virtual one keeps the replay's timing.
WebHost::WebHost(WebClock clock)
    : RealTimeHost(clock.is_virtual() ? 0 : RunAhead::default_lead), clock_(clock),
      picture_(new std::uint32_t[picture_size]) {
    // The canvas's bytes are red, green, blue, alpha; WebAssembly is little-endian.
    std::array<std::uint64_t, 16> colours{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // The top byte is the alpha, 255, so each pixel is opaque.
        colours[i] = 0xFF000000u | static_cast<std::uint32_t>(palette[i].blue) << 16 |
                     static_cast<std::uint32_t>(palette[i].green) << 8 | palette[i].red;
    }
    // Entry 0x21 holds colour 1 in its low half and colour 2 in its high half, so copying it to
    // memory puts colour 1 on the left.
    for (std::size_t pair = 0; pair < colour_pairs_.size(); ++pair) {
        colour_pairs_[pair] = colours[pair & 15u] | colours[pair >> 4] << 32;
    }
    fixed_date_ = zv_page_date(&date_.month, &date_.day, &date_.year) != 0;
}

QueueTicks WebHost::real_now() {
    return clock_.now(zv_page_now());
}

void WebHost::present(const Frame& frame) {
    // presented_ is needed beside the generation: a first frame of generation 0 would equal the
    // initial presented_generation_ and never be shown.
    if (presented_ && frame.generation == presented_generation_) {
        return;
    }
    // Four pixels a step, two by two through colour_pairs_: the first picture is converted
    // before its functions are optimised, where each step counts.
    const std::uint8_t* pixels = frame.pixels.data();
    auto* out = reinterpret_cast<unsigned char*>(picture_.get());
    for (std::size_t i = 0; i < picture_size; i += 4) {
        std::uint32_t four = 0;
        std::memcpy(&four, pixels + i, sizeof four);
        // The first pixel is in the lowest byte. Pixels 1, 2, 3, 4 read as 0x04030201, which gives
        // index 0x21 here and 0x43 for the right pair. The masks keep four bits of each pixel, so
        // an index stays below 256.
        const std::uint64_t left = colour_pairs_[(four & 0x0Fu) | (four >> 4 & 0xF0u)];
        const std::uint64_t right = colour_pairs_[(four >> 16 & 0x0Fu) | (four >> 20 & 0xF0u)];
        std::memcpy(out + 4 * i, &left, sizeof left);
        std::memcpy(out + 4 * i + 8, &right, sizeof right);
    }
    zv_page_present(picture_.get());
    presented_ = true;
    presented_generation_ = frame.generation;
}

bool WebHost::take_input() {
    bool any = false;
    std::array<char, 256> buffer{};
    // Drains the whole queue, so that one call hands over everything typed since the last. `any`
    // turns true after the first item, even one that yields no key, such as a key name that
    // key_of_dom_name() does not know.
    for (;; any = true) {
        const int kind = zv_page_take_input(buffer.data(), static_cast<int>(buffer.size()));
        if (kind == 0) {
            return any;
        }
        const std::string_view text(buffer.data());
        if (kind == 1) {
            for (const KeyEvent& key : keys_of_typed_text(text)) {
                add_key(key);
            }
        } else if (const auto key = key_of_dom_name(text)) {
            add_key(*key);
        }
    }
}

bool WebHost::take_events_until(std::optional<QueueTicks> deadline) {
    // Input already queued comes before the deadline: the call returns at once and a virtual clock
    // stays where it was.
    if (take_input()) {
        return true;
    }
    if (!deadline) {
        zv_page_wait_for_input(-1);
        take_input();
        return true;
    }
    const double now_ms = zv_page_now();
    const double left = clock_.milliseconds_until(*deadline, now_ms);
    // An unpaced clock always comes through here, so its waits never suspend the program.
    if (left <= 0) {
        clock_.reach(*deadline, now_ms); // a virtual clock behind its pace makes up here
        return true;
    }
    // Whole milliseconds, rounded up, so that the wait never ends just short of `deadline`.
    zv_page_sleep(std::ceil(left));
    // The page's clock is read again because the sleep may have run long; reach() needs the real
    // wake-up time to pace the next wait.
    clock_.reach(*deadline, zv_page_now());
    return true;
}

void WebHost::wait_begins(Wait reason) {
    zv_page_set_state(reason == Wait::sleep ? state_sleep : state_sound, 0);
}

void WebHost::key_read_begins(KeyReader reader) {
    // The count grows with each read, so two reads in a row differ for the page even when the
    // state is the same.
    ++reads_;
    zv_page_set_state(reader == KeyReader::line ? state_line : state_key, reads_);
    if (reader == KeyReader::line && shown() != nullptr) {
        show_line_text(*shown());
    }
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

RecordsOutcome WebHost::append_records_line(std::string_view file_name, std::string_view line) {
    // The name is checked before a file is made from it, so a refused one never reaches the site's
    // storage.
    if (!plain_records_file_name(file_name)) {
        return RecordsFailure{RecordsError::access_refused, RecordsStep::open};
    }
    WebRecordsFile file(file_name);
    LockWait wait;
    auto outcome = append_under_lock(file, line, wait);
    // The page is told whatever the outcome, failures included.
    zv_page_records_changed();
    return outcome;
}

bool WebHost::bank_given() {
    return zv_page_bank_waiting() != 0;
}

std::optional<BankFile> WebHost::take_given_bank() {
    if (zv_page_bank_waiting() == 0) {
        return std::nullopt;
    }
    BankFile file;
    // The refusal and the length must be asked for before zv_page_take_bank(), after which the
    // page no longer holds the bank. The bytes are sized first too, as the page writes straight
    // into them.
    const int refusal = zv_page_bank_refusal();
    file.bytes.resize(static_cast<std::size_t>(std::max(zv_page_bank_length(), 0)));
    std::array<char, 512> name{};
    zv_page_take_bank(name.data(), static_cast<int>(name.size()), file.bytes.data());
    file.name = name.data();
    // A refused bank keeps its name for the report but carries no bytes.
    if (refusal >= 0) {
        file.bytes.clear();
        file.refusal = static_cast<BankFileRefusal>(refusal);
    }
    return file;
}

void WebHost::report_refused_bank(std::string_view report) {
    zv_page_refused_bank(std::string(report).c_str());
}

void WebHost::close_display() {
    // The picture stays on the page, as the game last drew it.
    zv_page_close_display();
}

void WebHost::report_error(std::string_view report) {
    zv_page_report_error(std::string(report).c_str());
}

// The row being typed on, for the page's large text: the typed name shows there as it grows.
void WebHost::show_line_text(const Frame& frame) {
    std::string row;
    // Columns count from 1 and the cursor's own cell is left out: with the cursor in column 5,
    // cells 1 to 4 are sent.
    for (int column = 1; column < frame.cursor_column && column <= Frame::columns; ++column) {
        const std::uint8_t byte = frame.cell(frame.cursor_row, column);
        row.push_back(static_cast<char>(byte == 0 ? ' ' : byte));
    }
    zv_page_line_text(cp850_to_utf8(row).c_str());
}

void WebHost::say(const Speech& speech) {
    zv_page_say(static_cast<int>(speech.kind), std::string(speech.text).c_str(),
                speech.stops ? 1 : 0, std::string(speech.screen).c_str(),
                std::string(speech.printed).c_str());
}

SpeechProgress WebHost::speech_progress() {
    double said_at = -1;
    switch (zv_page_speech_progress(&said_at)) {
    case 1:
        // No end is given while the voice is still speaking; the -1 set above also counts as that.
        if (said_at < 0) {
            return {Hearing::with_end, std::nullopt};
        }
        // The page's time becomes a tick on the game's time line. A virtual clock disregards
        // said_at and answers with the tick it stands at.
        return {Hearing::with_end, clock_.now(said_at)};
    case 2:
        return {Hearing::without_end, std::nullopt};
    default:
        return {};
    }
}

} // namespace zv::host
