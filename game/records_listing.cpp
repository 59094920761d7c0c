#include "game/records_listing.hpp"

#include "host/records_file.hpp"

#include <algorithm>

namespace zv::game {
namespace {

// One line without its line end: "name",score,"MM-DD-YYYY". The name may hold quotes and
// commas, so the line is taken apart from its end.
bool parse_line(std::string_view line, RecordsEntry& entry) {
    constexpr std::size_t date_length = 10;
    // 17 characters is the shortest line: an empty name and a score of one character. The check
    // also keeps the subtractions below from wrapping.
    if (line.size() < 2 + 2 + date_length + 3 || line.front() != '"' || line.back() != '"') {
        return false;
    }
    // For "ANA",50,"01-02-2024", 21 characters long, the date starts at 10, the separator stands
    // at 8 and the name's closing quote at 4.
    const std::size_t date_start = line.size() - 1 - date_length;
    if (line.substr(date_start - 2, 2) != ",\"") {
        return false;
    }
    const std::string_view before_date = line.substr(0, date_start - 2);
    // The last match is taken, so a name that itself holds a quote and a comma stays whole.
    const std::size_t name_end = before_date.rfind("\",");
    if (name_end == std::string_view::npos || name_end == 0) {
        return false;
    }
    const std::string_view score = before_date.substr(name_end + 2);
    if (score.empty()) {
        return false;
    }
    entry.name = std::string(line.substr(1, name_end - 1));
    entry.score = std::string(score);
    entry.date = std::string(line.substr(date_start, date_length));
    return true;
}

} // namespace

std::vector<RecordsEntry> records_entries(std::string_view file) {
    // From the write position on, nothing is a record: the next line goes there.
    const std::string_view tail =
        file.substr(file.size() - std::min(file.size(), host::end_of_file_window));
    file =
        file.substr(0, static_cast<std::size_t>(host::records_write_position(tail, file.size())));
    std::vector<RecordsEntry> entries;
    while (!file.empty()) {
        const std::size_t end = file.find('\n');
        std::string_view line = file.substr(0, end);
        file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        RecordsEntry entry;
        if (parse_line(line, entry)) {
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

} // namespace zv::game
