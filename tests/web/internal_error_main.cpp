// A web module built as the game's, whose flow plays a music string the game never plays: the
// page it runs in must end as the desktop program does.
#include "app/web_program.hpp"
#include "console/console.hpp"

namespace {

int plays_a_bad_tune(zv::console::Console& console) {
    console.play("T120L4CQ");
    return 0;
}

} // namespace

int main() {
    return zv::app::run_in_the_page(plays_a_bad_tune);
}
