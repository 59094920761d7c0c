// Which of the printed text has been handed on for speech. Lines end only with a new row, so the
// text not yet said always starts at column 1 of a row; scrolls move that row up with the text.
#pragma once

#include "console/screen.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace zv::console {

class SpokenText {
public:
    // After a clear: nothing printed yet.
    void restart(const Screen& screen);

    // Called once a line has been ended, with the cursor on the row below it: the rows from the
    // first unsaid one through the row above the cursor, in code page 850, as they stand on the
    // screen (each inner row with all its 80 cells), trailing blanks trimmed. Empty for an empty
    // line. The text after it is unsaid.
    std::string take_ended_line(const Screen& screen);

    // The text printed since the last ended line, up to the cursor, trailing blanks trimmed;
    // nullopt when it is blank or was already given at this point.
    std::optional<std::string> take_prompt(const Screen& screen);

    // The text printed since the last ended line, up to the cursor, trailing blanks trimmed.
    std::string unended(const Screen& screen) const;

private:
    // The first unsaid row where it stands now, after the scrolls since it was taken.
    int first_row(const Screen& screen) const;
    // The cells from column 1 of `first` to just before (`row`, `column`), trailing blanks trimmed.
    static std::string cells(const Screen& screen, int first, int row, int column);

    int row_ = 1;
    std::uint64_t scrolls_ = 0;
    std::optional<std::string> last_prompt_;
};

} // namespace zv::console
