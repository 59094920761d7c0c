/*
 * Builds one records line by trimming the printed score, formatting the date at fixed width and
 * joining both to the quoted name.
 */
#include "game/records_line.hpp"

#include "console/screen.hpp"

#include <cstdio>

namespace zv::game {

std::string records_line(std::string_view player_name, float score, const console::Date& date) {
    // The score as the screen prints it, without its blanks.
    std::string number = console::format_number(score);
    number.erase(0, number.find_first_not_of(' '));
    number.erase(number.find_last_not_of(' ') + 1);

    char day[16];
    std::snprintf(day, sizeof day, "%02d-%02d-%04d", date.month, date.day, date.year);

    std::string line;
    // The fixed parts take 18 characters, 8 of punctuation and line end plus 10 of date, so 20
    // covers them.
    line.reserve(player_name.size() + number.size() + 20);
    line += '"';
    line += player_name;
    line += "\",";
    line += number;
    line += ",\"";
    line += day;
    line += "\"\r\n";
    return line;
}

} // namespace zv::game
