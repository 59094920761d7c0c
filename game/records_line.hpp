// The line a top-band game appends to RECORDS.TXT: "name",score,"MM-DD-YYYY" and CR LF, in code
// page 850.
#pragma once

#include "host/host.hpp"

#include <string>
#include <string_view>

namespace zv::game {

std::string records_line(std::string_view player_name, float score, const host::Date& date);

} // namespace zv::game
