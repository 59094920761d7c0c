// The time a player spends hearing what the game said before a key read. While speech is on,
// the time charge at the end of a game leaves that time out for each question: a player who
// listens to a question and its options is not charged for the listening.
#pragma once

#include "host/host.hpp"

#include <string_view>

namespace zv::console {

// How long a voice at a normal rate takes to say `cp850`: each letter or digit at 12 a second
// (about 150 words a minute), and a pause of 0.35 s at each run of punctuation that a voice
// pauses at (, ; . : ? !). Blanks take no time of their own. For the bank's questions with their
// options: 7 to 13 s, 9.7 s on average, about as long as espeak-ng takes at its default rate.
QueueTicks speaking_allowance(std::string_view cp850);

// A listening time no end was reported for stops counting after this many allowances, so that
// a speech service that never reports its end does not leave the rest of a game uncharged.
inline constexpr QueueTicks allowances_at_most = 4;

// Of a key read that began at `asked` and ended with the key at `answered`, the part spent
// hearing what was said before it, `allowance` being the speaking allowance of that text:
// - nothing when the player does not hear it (speech off);
// - with a reported end: up to that end, or up to the key when it came first;
// - without one (a screen reader): the allowance, or up to the key when it came first.
// Never more than the wait, nor than `allowances_at_most` allowances.
QueueTicks heard_part(const host::SpeechProgress& progress, QueueTicks asked, QueueTicks answered,
                      QueueTicks allowance);

} // namespace zv::console
