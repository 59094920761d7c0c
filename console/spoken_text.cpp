/*
 * Turns what is printed on the screen into text for speaking. SpokenText remembers the row where
 * the text not yet taken starts and the scroll count at that time, and reads the characters back
 * from the screen's text grid. take_ended_line() takes the finished rows and moves the start to
 * the cursor's row, while take_prompt() reads up to the cursor and leaves the start alone.
 * spoken_form() works apart from this, on any string, and rewrites numbered lists.
 */
#include "console/spoken_text.hpp"

#include <algorithm>

namespace zv::console {

namespace {

bool is_blank(char c) {
    return c == ' ';
}

// Where a list item's number stands: a digit 1 to 9 and a full stop, at the start or after a
// blank, followed by the item's text (not by another full stop or a digit).
bool is_item_number(std::string_view text, std::size_t at) {
    return at + 2 < text.size() && text[at] >= '1' && text[at] <= '9' && text[at + 1] == '.' &&
           (at == 0 || is_blank(text[at - 1])) && text[at + 2] != '.' &&
           (text[at + 2] < '0' || text[at + 2] > '9');
}

} // namespace

std::string spoken_form(std::string_view cp850) {
    // The numbers 1, 2, 3, ... in this order, at least two of them.
    std::vector<std::size_t> items;
    for (std::size_t at = 0; at < cp850.size(); ++at) {
        // Only the next number in turn counts, so a "3." straight after "1." stays plain text.
        // After nine items the character expected is ':', which is_item_number() never accepts.
        if (is_item_number(cp850, at) &&
            cp850[at] == static_cast<char>('1' + static_cast<int>(items.size()))) {
            items.push_back(at);
        }
    }
    if (items.size() < 2) {
        return std::string(cp850);
    }
    // Text before the first item is kept as it is: "Menu: 1.Play 2.Quit" becomes "Menu: 1, Play;
    // 2, Quit".
    std::string spoken(cp850.substr(0, items.front()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::size_t at = items[i];
        const std::size_t end = i + 1 < items.size() ? items[i + 1] : cp850.size();
        if (i > 0) {
            // The semicolon goes straight after the item before; its blanks follow.
            const std::size_t text_end = spoken.find_last_not_of(' ');
            const std::size_t blanks = spoken.size() - (text_end + 1);
            spoken.resize(text_end + 1);
            spoken += ';';
            spoken.append(blanks, ' ');
        }
        spoken += cp850[at];
        spoken += ',';
        if (!is_blank(cp850[at + 2])) {
            spoken += ' ';
        }
        spoken.append(cp850.substr(at + 2, end - (at + 2)));
    }
    return spoken;
}

void SpokenText::restart(const Screen& screen) {
    row_ = screen.row();
    scrolls_ = screen.scrolls();
    last_prompt_.reset();
    lines_.clear();
}

int SpokenText::first_row(const Screen& screen) const {
    const auto moved = screen.scrolls() - scrolls_;
    // A start at row 10 is at row 7 after three scrolls. Ten scrolls would give row 0, so equality
    // counts as scrolled off too.
    if (moved >= static_cast<std::uint64_t>(row_)) {
        return 1; // the start of the text has scrolled off the top
    }
    return row_ - static_cast<int>(moved);
}

std::string SpokenText::cells(const Screen& screen, int first, int row, int column) {
    std::string text;
    const auto* grid = reinterpret_cast<const char*>(screen.frame().text.data());
    for (int r = first; r <= row; ++r) {
        // Rows before the last are taken whole and joined without a separator; the last one ends
        // just before `column`.
        const int end = r < row ? Screen::columns : column - 1;
        text.append(grid + static_cast<std::ptrdiff_t>(r - 1) * Screen::columns,
                    static_cast<std::size_t>(end));
    }
    const std::size_t last = text.find_last_not_of(' ');
    text.resize(last == std::string::npos ? 0 : last + 1);
    return text;
}

std::string SpokenText::take_ended_line(const Screen& screen) {
    const int first = first_row(screen);
    std::string text =
        screen.row() > first ? cells(screen, first, screen.row() - 1, Screen::columns + 1) : "";
    row_ = screen.row();
    scrolls_ = screen.scrolls();
    // Allows the same prompt to be reported again after a line has ended.
    last_prompt_.reset();
    if (!text.empty()) {
        lines_.push_back(text);
    }
    return text;
}

std::optional<std::string> SpokenText::take_prompt(const Screen& screen) {
    std::string text = unended(screen);
    // Repeated calls report an unchanged prompt once; an empty last_prompt_ equals no text.
    if (text.empty() || text == last_prompt_) {
        return std::nullopt;
    }
    last_prompt_ = text;
    return text;
}

std::string SpokenText::unended(const Screen& screen) const {
    // The cursor can stand above the remembered row, for example after the screen is cleared; the
    // minimum then reads just the cursor's row.
    return cells(screen, std::min(first_row(screen), screen.row()), screen.row(), screen.column());
}

std::vector<std::string> SpokenText::screen_lines(const Screen& screen) const {
    // Works on a copy and leaves last_prompt_ alone, so asking for the lines does not affect what
    // take_prompt() reports next.
    std::vector<std::string> lines = lines_;
    if (std::string rest = unended(screen); !rest.empty()) {
        lines.push_back(std::move(rest));
    }
    return lines;
}

} // namespace zv::console
