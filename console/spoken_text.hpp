// Which of the printed text has been handed on for speech, and how it is spoken. Lines end only
// with a new row, so the text not yet said always starts at column 1 of a row; scrolls move that
// row up with the text.
#pragma once

#include "console/screen.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::console {

// A printed text as it is spoken: a numbered list on one line ("1.Tom Cruise  2.Kurt Russell")
// gets a comma after each number and a semicolon before each next one ("1, Tom Cruise;  2, Kurt
// Russell"), so that a voice joins each number to its own item. Only punctuation and blanks are
// added; every other text is returned as it is.
std::string spoken_form(std::string_view cp850);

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

    // What switching speech on or hearing the screen again reads: the lines taken since the
    // last restart, then the unended text when it is not blank.
    std::vector<std::string> screen_lines(const Screen& screen) const;

private:
    // The first unsaid row where it stands now, after the scrolls since it was taken.
    int first_row(const Screen& screen) const;
    // The cells from column 1 of `first` to just before (`row`, `column`), trailing blanks trimmed.
    static std::string cells(const Screen& screen, int first, int row, int column);

    int row_ = 1;
    std::uint64_t scrolls_ = 0;
    std::optional<std::string> last_prompt_;
    std::vector<std::string> lines_; // taken since the last restart, not empty ones
};

} // namespace zv::console
