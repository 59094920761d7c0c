/*
 * Halves the octave 0 divisor once per octave: note 57 gives 10847 >> 4 = 677.
 */
#include "console/note_divisors.hpp"

namespace zv::console {

int note_divisor(int note) {
    const int octave = note / notes_per_octave;
    return octave_zero_divisors[static_cast<std::size_t>(note % notes_per_octave)] >> octave;
}

} // namespace zv::console
