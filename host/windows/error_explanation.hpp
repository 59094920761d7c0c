// What the error box says below the game's report line: what happened, where and what the
// player can do, in Spanish and then in English.
#pragma once

#include "host/records_file.hpp"

#include <string>

namespace zv::host {

// The records failure the box explains and the place it concerns: the Desktop folder (UTF-8,
// empty when Windows names none) where the records file (RECORDS.TXT, or a bank's) was to be
// written.
struct FailedRecordsWrite {
    RecordsFailure failure;
    std::string folder;
    std::string file_name = records_file_name;
};

// The box's whole text: `report`, an empty line, the Spanish paragraph, an empty line and the
// English one. Lines end in "\n".
std::string error_box_text(std::string_view report, const FailedRecordsWrite& write);

} // namespace zv::host
