// The program's one random generator: a 32-bit linear congruential state reseeded from the bit
// pattern of a single-precision number.
#pragma once

#include <cstdint>
#include <cstring>

namespace zv::console {

class RandomGenerator {
public:
    void reseed(float seed) {
        static_assert(sizeof seed == sizeof state_);
        std::memcpy(&state_, &seed, sizeof state_); // the bit pattern of the number
    }

    // A value u with 0 <= u < 1, exact in double precision.
    double next() {
        state_ = state_ * 134775813u + 1u;
        return static_cast<double>(state_ >> 1) / 2147483648.0;
    }

    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_ = 0;
};

} // namespace zv::console
