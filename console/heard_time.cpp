/*
 * Estimates how long a voice needs for a text and uses that to bound how much of a key wait counts
 * as listening. Letters and pauses add up in milliseconds and become queue ticks in one final
 * conversion. The estimate stands in for the heard time when no end is reported, and a multiple of
 * it caps the result.
 */
#include "console/heard_time.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

namespace zv::console {

namespace {

// Queue ticks in `milliseconds`, rounded to the nearest.
constexpr QueueTicks ticks_of_milliseconds(std::int64_t milliseconds) {
    return (milliseconds * timer_hz + 500 * timer_periods_per_queue_tick) /
           (1000 * timer_periods_per_queue_tick);
}

constexpr std::int64_t letters_per_second = 12;
constexpr std::int64_t pause_milliseconds = 350;

bool is_pause_mark(char c) {
    return std::string_view(",;.:?!").find(c) != std::string_view::npos;
}

// Marks that a voice says nothing for: the other ASCII punctuation, and the opening ¿ and ¡.
bool is_silent(char c) {
    // std::isalnum needs a non-negative value, and the accented letters at 0x80 and above must
    // count as spoken.
    const auto byte = static_cast<unsigned char>(c);
    return byte == ' ' || byte == 0xA8 || byte == 0xAD ||
           (byte < 0x80 && !std::isalnum(byte) && !is_pause_mark(c));
}

} // namespace

// A blank does not end a run of marks, so "? !" is one pause. "Where are you?" has 11 letters and
// one pause: 916 + 350 = 1266 ms.
QueueTicks speaking_allowance(std::string_view cp850) {
    std::int64_t letters = 0;
    std::int64_t pauses = 0;
    bool in_pause = false;
    for (const char c : cp850) {
        if (is_pause_mark(c)) {
            pauses += in_pause ? 0 : 1;
            in_pause = true;
            continue;
        }
        if (c != ' ') {
            in_pause = false;
        }
        if (!is_silent(c)) {
            ++letters;
        }
    }
    return ticks_of_milliseconds(letters * 1000 / letters_per_second + pauses * pause_milliseconds);
}

QueueTicks heard_part(const host::SpeechProgress& progress, QueueTicks asked, QueueTicks answered,
                      QueueTicks allowance) {
    // A negative wait would put the upper bound of the clamp below 0, which std::clamp does not
    // allow.
    const QueueTicks wait = std::max<QueueTicks>(answered - asked, 0);
    QueueTicks heard = 0;
    switch (progress.hearing) {
    case host::Hearing::none:
        return 0;
    case host::Hearing::with_end:
        heard = progress.said_to_end ? *progress.said_to_end - asked : wait;
        break;
    case host::Hearing::without_end:
        heard = allowance;
        break;
    }
    return std::clamp<QueueTicks>(heard, 0, std::min(wait, allowances_at_most * allowance));
}

} // namespace zv::console
