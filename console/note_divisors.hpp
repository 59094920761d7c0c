// Timer divisors of the notes: the square wave of a note sounds at 1193182 / divisor Hz.
#pragma once

#include <array>

namespace zv::console {

// The divisor of each note of octave 0, from C to B; octave o divides it by 2^o (rounding down).
//
// D, E flat, F, G and A are fixed. The other seven are placed in equal-tempered semitones
// (ratio 2^(1/12)) around them, rounded to the nearest whole number:
// - E, F sharp and G sharp lie between two fixed notes that are not exactly two semitones apart,
//   so each is the geometric mean of its two neighbours (half-way in pitch);
// - C sharp is one semitone below D, and A sharp one semitone above A;
// - B and C have no fixed neighbour: they split the interval from A sharp up to C sharp of the
//   next octave into three equal steps (about 106.5 cents each, since the fixed A and D are a
//   little more than five semitones apart).
//
//   C 18106  C# 17026  D 16070  D#/Eb 15225  E 14368  F 13559
//   F# 12783  G 12052  G# 11434  A 10847  A# 10238  B 9627
inline constexpr std::array<int, 12> octave_zero_divisors = {
    18106, 17026, 16070, 15225, 14368, 13559, 12783, 12052, 11434, 10847, 10238, 9627};

inline constexpr int lowest_octave = 0;
inline constexpr int highest_octave = 6;
inline constexpr int notes_per_octave = 12;
// Notes are numbered in semitones from C of octave 0 (0) to B of octave 6 (83).
inline constexpr int highest_note = (highest_octave + 1) * notes_per_octave - 1;

// The divisor of note `note` (0 to highest_note).
int note_divisor(int note);

} // namespace zv::console
