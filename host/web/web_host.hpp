// The game in a web page: a 640 × 480 canvas, the page's keyboard and touch bar, Web Audio, and
// RECORDS.TXT in the site's storage. The program runs with ASYNCIFY: its waits hand the browser
// back its thread until a key comes or the time is up, and nothing runs meanwhile.
#pragma once

#include "host/host.hpp"
#include "host/run_ahead.hpp"
#include "host/web/web_clock.hpp"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace zv::host {

class WebHost final : public Host {
public:
    // Takes the clock and the date from the page (or its test settings).
    WebHost();

    QueueTicks now() override;
    std::optional<KeyEvent> read_key(KeyReader reader, const Frame& frame) override;
    bool wait_for_sound(QueueTicks until, const Frame& frame) override;
    bool sleep_until(QueueTicks until, const Frame& frame) override;
    void play(const SoundEntry& entry) override;
    Date today() override;
    std::optional<RecordsFailure> append_records_line(std::string_view line) override;
    void close_display() override;
    // Shows the report on the page.
    void report_error(std::string_view report) override;
    // Hands the printed text to the page (for its live region).
    void say(const Speech& speech) override;
    // As far as the page's voice has said it, or the page's screen-reader output in use.
    SpeechProgress speech_progress() override;

private:
    // The page's clock, without the run-ahead.
    QueueTicks real_now();
    // Shows `frame`, or what RunAhead says is due of the pictures handed over before it.
    void show(const Frame& frame);
    void present(const Frame& frame);
    void show_line_text(const Frame& frame);
    void take_input();
    // Waits until the page's clock reaches `until`.
    bool wait_until(QueueTicks until, const Frame& frame, int state);

    WebClock clock_;
    // Sound waits end early only on the real clock; the virtual one keeps the replay's timing.
    RunAhead run_ahead_;
    bool fixed_date_ = false;
    Date date_;
    std::array<std::uint32_t, 16> colours_{}; // RGBA in memory order
    // The frame as the canvas's RGBA pixels; left unset until the first picture fills it.
    std::unique_ptr<std::uint32_t[]> picture_;
    std::deque<KeyEvent> keys_;
    int reads_ = 0;
    bool presented_ = false;
    std::uint64_t presented_generation_ = 0;
};

} // namespace zv::host
