/*
 * Builds the table of draw values once, on the first call: the values of question_bank() in bank
 * order, then the dice values that none of its records has.
 */
#include "questions/draw_values.hpp"

#include "questions/question_bank.hpp"

#include <algorithm>
#include <array>
#include <set>

namespace zv::questions {

namespace {

// Every value a draw can give: the product of four dice, or that product plus one.
std::set<int> throwable_values() {
    std::set<int> values;
    for (int a = 1; a <= 6; ++a) {
        for (int b = 1; b <= 6; ++b) {
            for (int c = 1; c <= 6; ++c) {
                for (int d = 1; d <= 6; ++d) {
                    values.insert(a * b * c * d);
                    values.insert(a * b * c * d + 1);
                }
            }
        }
    }
    return values;
}

std::array<int, most_bank_records> make_values() {
    std::array<int, most_bank_records> values{};
    std::size_t next = 0;
    for (const QuestionRecord& record : question_bank()) {
        values[next++] = record.draw_value;
    }
    const auto original_end = values.begin() + static_cast<std::ptrdiff_t>(next);
    // The set runs upwards without duplicates, so the search need only cover the bank's own
    // values. The first one added is 20 (4*5*1*1), at index 112.
    for (const int value : throwable_values()) {
        if (next < values.size() &&
            std::find(values.begin(), original_end, value) == original_end) {
            values[next++] = value;
        }
    }
    return values;
}

} // namespace

std::span<const int> bank_draw_values() {
    // Static, so the returned span stays valid after the call.
    static const std::array<int, most_bank_records> values = make_values();
    return values;
}

} // namespace zv::questions
