// Any bytes as a replay script: it is rejected at one of its lines or parsed into keys the
// keyboard can give and waits of sensible length, and writing the parsed items out again as a
// script of one item a line gives the same items back.
#include "host/cp850.hpp"
#include "host/scripted/script.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace zv::host;
using zv::QueueTicks;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "script fuzzer: %s\n", what);
        std::abort();
    }
}

constexpr std::array<const char*, 23> key_names = {
    "",       "left",   "right",    "up", "down", "home", "end", "insert",
    "delete", "pageup", "pagedown", "f1", "f2",   "f3",   "f4",  "f5",
    "f6",     "f7",     "f8",       "f9", "f10",  "f11",  "f12"};

// The longest wait a script can give: 12 digits of seconds.
constexpr QueueTicks longest_wait = 583000000000000;

bool keyboard_can_give(KeyEvent key) {
    if (key.key != Key::character) {
        return key.code == 0 && static_cast<std::size_t>(key.key) < key_names.size();
    }
    const std::uint8_t c = key.code;
    return c == 8 || c == 9 || c == 13 || c == 27 || (c >= 0x20 && c != 0x7F);
}

std::string key_line(KeyEvent key) {
    if (key.key != Key::character) {
        return std::string("key ") + key_names[static_cast<std::size_t>(key.key)];
    }
    switch (key.code) {
    case 8:
        return "key backspace";
    case 9:
        return "key tab";
    case 13:
        return "key enter";
    case 27:
        return "key esc";
    default:
        return "key " + cp850_to_utf8(std::string(1, static_cast<char>(key.code)));
    }
}

// A wait as a line that gives back exactly its queue ticks: whole clock ticks as `ticks` (when
// they fit in its 12 digits), the rest as the fewest seconds, in 12 decimals, that round to them
// (never more digits than the script that gave the wait had).
std::string wait_line(QueueTicks ticks) {
    constexpr QueueTicks most_clock_ticks = 999999999999; // `ticks` takes up to 12 digits
    if (ticks % zv::queue_ticks_per_clock_tick == 0 &&
        ticks / zv::queue_ticks_per_clock_tick <= most_clock_ticks) {
        return "ticks " + std::to_string(ticks / zv::queue_ticks_per_clock_tick);
    }
    __extension__ using Wide = __int128;
    constexpr Wide scale = 1000000000000;
    // ceil((ticks - 1/2) × 2048 / 1193182 × 10^12)
    const Wide numerator =
        (2 * static_cast<Wide>(ticks) - 1) * zv::timer_periods_per_queue_tick * scale;
    const Wide denominator = 2 * zv::timer_hz;
    const Wide picoseconds = (numerator + denominator - 1) / denominator;
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, "%012lld",
                  static_cast<long long>(picoseconds % scale));
    return "wait " + std::to_string(static_cast<long long>(picoseconds / scale)) + "." + fraction;
}

bool same(const ScriptItem& a, const ScriptItem& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* key = std::get_if<ScriptKey>(&a)) {
        return key->key == std::get<ScriptKey>(b).key;
    }
    return std::get<ScriptWait>(a).ticks == std::get<ScriptWait>(b).ticks;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto result = parse_script(text);
    if (const auto* error = std::get_if<ScriptError>(&result)) {
        const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
        check(error->line >= 1 && error->line <= lines, "error line out of the script");
        check(!error->reason.empty(), "error without a reason");
        return 0;
    }
    const auto& items = std::get<std::vector<ScriptItem>>(result);
    check(items.size() <= size, "more items than bytes");

    std::string again;
    for (const ScriptItem& item : items) {
        if (const auto* key = std::get_if<ScriptKey>(&item)) {
            check(keyboard_can_give(key->key), "a key the keyboard cannot give");
            again += key_line(key->key);
        } else {
            const QueueTicks ticks = std::get<ScriptWait>(item).ticks;
            check(ticks >= 0 && ticks <= longest_wait, "wait out of range");
            again += wait_line(ticks);
        }
        again += '\n';
    }
    const auto reparsed = parse_script(again);
    const auto* items_again = std::get_if<std::vector<ScriptItem>>(&reparsed);
    check(items_again != nullptr, "the items written out do not parse");
    check(std::equal(items.begin(), items.end(), items_again->begin(), items_again->end(), same),
          "the items written out parse differently");
    return 0;
}
