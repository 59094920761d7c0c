#include "console/spoken_text.hpp"

#include <algorithm>

namespace zv::console {

void SpokenText::restart(const Screen& screen) {
    row_ = screen.row();
    scrolls_ = screen.scrolls();
    last_prompt_.reset();
}

int SpokenText::first_row(const Screen& screen) const {
    const auto moved = screen.scrolls() - scrolls_;
    if (moved >= static_cast<std::uint64_t>(row_)) {
        return 1; // the start of the text has scrolled off the top
    }
    return row_ - static_cast<int>(moved);
}

std::string SpokenText::cells(const Screen& screen, int first, int row, int column) {
    std::string text;
    const auto* grid = reinterpret_cast<const char*>(screen.frame().text.data());
    for (int r = first; r <= row; ++r) {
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
    restart(screen);
    return text;
}

std::optional<std::string> SpokenText::take_prompt(const Screen& screen) {
    std::string text = unended(screen);
    if (text.empty() || text == last_prompt_) {
        return std::nullopt;
    }
    last_prompt_ = text;
    return text;
}

std::string SpokenText::unended(const Screen& screen) const {
    return cells(screen, std::min(first_row(screen), screen.row()), screen.row(), screen.column());
}

} // namespace zv::console
