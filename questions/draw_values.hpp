// The draw values that a bank's records take, in bank order, so that a bank of one's own keeps
// the dice rule: the original's 112 values in the original's order (the first 112 records keep
// the original's odds), then the 31 values the dice throw that no record of the original has,
// from the smallest up. A bank therefore holds at most 143 records.
#pragma once

#include <cstddef>
#include <span>

namespace zv::questions {

inline constexpr std::size_t most_bank_records = 143;

// The 143 values, the value of record n at index n - 1.
std::span<const int> bank_draw_values();

} // namespace zv::questions
