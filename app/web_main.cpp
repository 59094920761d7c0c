// The game in a web page (WebAssembly): main() runs the game on the web host; the page calls
// zv_web_list_records() to list RECORDS.TXT.
#include "console/console.hpp"
#include "console/host_closed.hpp"
#include "game/game.hpp"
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

int main() {
    using namespace zv;
    host::WebHost host;
    console::Console console(host);
    int status = 0;
    try {
        status = game::run_game(console);
    } catch (const console::HostClosed&) {
        status = 0;
    }
    zv_page_ended(status);
    return status;
}
