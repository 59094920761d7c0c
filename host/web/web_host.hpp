// The game in a web page: a 640 × 480 canvas, the page's keyboard and touch bar, Web Audio, and
// RECORDS.TXT in the site's storage. Its waits and key reads are RealTimeHost's, over the page's
// clock and input. The program runs with ASYNCIFY: its waits hand the browser back its thread
// until a key comes or the time is up, and nothing runs meanwhile.
#pragma once

#include "host/real_time_host.hpp"
#include "host/web/web_clock.hpp"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace zv::host {

class WebHost final : public RealTimeHost {
public:
    // Takes the clock and the date from the page (or its test settings).
    WebHost();

    void play(const SoundEntry& entry) override;
    Date today() override;
    RecordsOutcome append_records_line(std::string_view file_name, std::string_view line) override;
    // The bank the player chose on the page, or the one the page was asked for at its start.
    std::optional<BankFile> take_given_bank() override;
    // Shows the report on the page, beside its "Preguntas propias".
    void report_refused_bank(std::string_view report) override;
    void close_display() override;
    // Shows the report on the page.
    void report_error(std::string_view report) override;
    // Hands the printed text to the page (for its live region).
    void say(const Speech& speech) override;
    // As far as the page's voice has said it, or the page's screen-reader output in use.
    SpeechProgress speech_progress() override;

private:
    explicit WebHost(WebClock clock);

    // The page's clock.
    QueueTicks real_now() override;
    // The page's input; the page never closes.
    bool take_events_until(std::optional<QueueTicks> deadline) override;
    void present(const Frame& frame) override;
    // The page's test hooks learn what the game waits for.
    void wait_begins(Wait reason) override;
    void key_read_begins(KeyReader reader) override;
    // The page holds a bank the player chose.
    bool bank_given() override;

    void show_line_text(const Frame& frame);
    // False when there was none.
    bool take_input();

    WebClock clock_;
    bool fixed_date_ = false;
    Date date_;
    // Two neighbouring pixels' RGBA (the left one in the low half, memory order), by their colour
    // numbers, the left one in the low four bits: the picture is converted two pixels a step.
    std::array<std::uint64_t, 256> colour_pairs_{};
    // The frame as the canvas's RGBA pixels; left unset until the first picture fills it.
    std::unique_ptr<std::uint32_t[]> picture_;
    int reads_ = 0;
    bool presented_ = false;
    std::uint64_t presented_generation_ = 0;
};

} // namespace zv::host
