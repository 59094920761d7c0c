#include "app/web_program.hpp"

#include "console/console.hpp"
#include "game/records_listing.hpp"
#include "host/cp850.hpp"
#include "host/web/page_bridge.hpp"
#include "host/web/web_host.hpp"

#include <string>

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

namespace zv::app {

int run_in_the_page(GameFlow flow) {
    host::WebHost host;
    console::Console console(host);
    // The page was left: the game ends at once, with status 0.
    const GameEnd end = run_game(console, "zelvorantiquembrasol", 0, flow);
    if (end.way == GameEnd::Way::internal_error) {
        host.report_error(end.line);
    }
    zv_page_ended(end.status);
    return end.status;
}

} // namespace zv::app
