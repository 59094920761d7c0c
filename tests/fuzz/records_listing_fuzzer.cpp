// Any stored bytes read back as records: every entry listed is one whole line of the file before
// its write position (its first end-of-file mark among its last 256 bytes, or its end), in the
// file's order, and lists the same again when written out; and lines as the game writes them,
// with any names, scores and dates, come back exactly.
//
// Input: a flags byte. Bit 0 clear: the rest is the stored file. Bit 0 set: the rest gives
// records lines, each as a score byte pair, a date byte triple and a name running to the next
// 0x0A byte (bytes below 0x20 left out, as the line editor leaves them out), written as the game
// writes them, then the end-of-file mark and what the rest of the input holds (its first 255
// bytes, so that the mark is the write position).
#include "game/records_line.hpp"
#include "game/records_listing.hpp"
#include "host/records_file.hpp"

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using zv::game::RecordsEntry;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "records listing fuzzer: %s\n", what);
        std::abort();
    }
}

std::string written(const RecordsEntry& entry) {
    return "\"" + entry.name + "\"," + entry.score + ",\"" + entry.date + "\"";
}

// The lines of the file before its write position, each without its line end.
std::vector<std::string_view> lines_of(std::string_view file) {
    const std::string_view tail =
        file.substr(file.size() - std::min(file.size(), zv::host::end_of_file_window));
    file = file.substr(
        0, static_cast<std::size_t>(zv::host::records_write_position(tail, file.size())));
    std::vector<std::string_view> lines;
    while (!file.empty()) {
        const std::size_t end = file.find('\n');
        std::string_view line = file.substr(0, end);
        file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
    }
    return lines;
}

void check_stored(std::string_view file) {
    const std::vector<RecordsEntry> entries = zv::game::records_entries(file);
    const std::vector<std::string_view> lines = lines_of(file);
    check(entries.size() <= lines.size(), "more entries than lines");
    std::size_t line = 0;
    std::string again;
    for (const RecordsEntry& entry : entries) {
        check(entry.date.size() == 10 && !entry.score.empty(), "date or score malformed");
        const std::string text = written(entry);
        while (line < lines.size() && lines[line] != text) {
            ++line;
        }
        check(line < lines.size(), "an entry that is no line of the file, or out of order");
        ++line;
        again += text + "\r\n";
    }
    check(zv::game::records_entries(again) == entries, "the entries written out list otherwise");
}

std::uint8_t take(std::string_view& rest) {
    if (rest.empty()) {
        return 0;
    }
    const auto byte = static_cast<std::uint8_t>(rest.front());
    rest.remove_prefix(1);
    return byte;
}

void check_game_lines(std::string_view rest) {
    std::string file;
    std::vector<RecordsEntry> expected;
    while (rest.size() >= 5) {
        const int high = take(rest);
        const auto score = static_cast<std::int16_t>(high << 8 | take(rest));
        const zv::host::Date date{1 + take(rest) % 12, 1 + take(rest) % 31, 1980 + take(rest)};
        const std::size_t end = rest.find('\n');
        std::string name;
        for (const char c : rest.substr(0, end)) {
            if (static_cast<std::uint8_t>(c) >= 0x20) {
                name += c;
            }
        }
        name.resize(std::min<std::size_t>(name.size(), 255));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        file += zv::game::records_line(name, static_cast<float>(score), date);
        char day[16];
        std::snprintf(day, sizeof day, "%02d-%02d-%04d", date.month, date.day, date.year);
        expected.push_back({name, std::to_string(score), day});
    }
    file += '\x1A';
    file += rest.substr(0, zv::host::end_of_file_window - 1);
    check(zv::game::records_entries(file) == expected, "the game's lines list otherwise");
    check_stored(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) == 0) {
        check_stored(rest);
    } else {
        check_game_lines(rest);
    }
    return 0;
}
