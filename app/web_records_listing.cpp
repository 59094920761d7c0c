// The records listing the web page shows beside the game: the page reads RECORDS.TXT from its
// store and calls zv_web_list_records() with its bytes.
#include "game/records_listing.hpp"
#include "host/cp850.hpp"

#include <string>
#include <string_view>

extern "C" {

// The entries of a records file as UTF-8 text: name, score and date separated by tabs, one
// entry a line. The text lives until the next call.
const char* zv_web_list_records(const char* bytes, int length) {
    static std::string listing;
    listing.clear();
    for (const auto& entry :
         zv::game::records_entries(std::string_view(bytes, static_cast<std::size_t>(length)))) {
        listing += zv::host::cp850_to_utf8(entry.name);
        listing += '\t';
        listing += entry.score;
        listing += '\t';
        listing += entry.date;
        listing += '\n';
    }
    return listing.c_str();
}
}
