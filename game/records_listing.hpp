// Reading RECORDS.TXT back: the lines that records_line() writes, as name, score and date, for a
// host that lists the records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zv::game {

struct RecordsEntry {
    std::string name;  // code page 850, as typed
    std::string score; // as printed
    std::string date;  // MM-DD-YYYY
    friend bool operator==(const RecordsEntry&, const RecordsEntry&) = default;
};

// The entries of the file's lines, in order, up to its write position (the first end-of-file
// mark among its last 256 bytes, or its end): the lines the game wrote after an earlier mark are
// listed too. Lines that are not of the records layout are left out.
std::vector<RecordsEntry> records_entries(std::string_view file);

} // namespace zv::game
