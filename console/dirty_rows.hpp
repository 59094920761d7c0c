// Which pixels of each row may hold a colour other than 0 since the screen was last cleared, so
// that a clear touches only those. A row keeps one span in its left half and one in its right
// half: the screen's frames are vertical lines near both edges, and one span per row would cover
// the whole row.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace zv::console {

class DirtyRows {
public:
    static constexpr int width = 640;
    static constexpr int height = 480;

    // Pixels x1 to x2 (inclusive, on the screen) of row y may have been set.
    void mark(int y, int x1, int x2) {
        Row& row = rows_[static_cast<std::size_t>(y)];
        if (x1 < half) {
            row.left.add(x1, std::min(x2, half - 1));
        }
        if (x2 >= half) {
            row.right.add(std::max(x1, half), x2);
        }
        any_ = true;
    }

    // Calls visit(y, x1, x2) for every span that may hold colour, then forgets them all.
    template <typename Visit>
    void take(Visit visit) {
        if (!any_) {
            return;
        }
        for (int y = 0; y < height; ++y) {
            Row& row = rows_[static_cast<std::size_t>(y)];
            for (Span* span : {&row.left, &row.right}) {
                if (!span->empty()) {
                    visit(y, span->low, span->high);
                    *span = Span{};
                }
            }
        }
        any_ = false;
    }

    // Rows `from` to `from + count - 1` move to `to`; the rows they leave are not changed here.
    void move_rows(int from, int to, int count) {
        std::copy_n(rows_.begin() + from, count, rows_.begin() + to);
    }

    // Row y is known to be blank.
    void clean(int y) { rows_[static_cast<std::size_t>(y)] = Row{}; }

private:
    static constexpr int half = width / 2;

    struct Span {
        std::int16_t low = width;
        std::int16_t high = -1;
        bool empty() const { return high < low; }
        void add(int x1, int x2) {
            low = static_cast<std::int16_t>(std::min<int>(low, x1));
            high = static_cast<std::int16_t>(std::max<int>(high, x2));
        }
    };
    struct Row {
        Span left;
        Span right;
    };

    std::array<Row, height> rows_{};
    bool any_ = false;
};

} // namespace zv::console
