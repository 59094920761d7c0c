// The line a top-band game appends to RECORDS.TXT: "name",score,"MM-DD-YYYY" and CR LF, in code
// page 850.
#pragma once

#include "console/date.hpp"

#include <string>
#include <string_view>

namespace zv::game {

std::string records_line(std::string_view player_name, float score, const console::Date& date);

} // namespace zv::game
