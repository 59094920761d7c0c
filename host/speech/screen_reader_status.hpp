// Whether the desktop says that a screen reader runs, so that the game can speak from the start.
#pragma once

#include <optional>

namespace zv::host {

// On Linux: the AT-SPI bus's org.a11y.Status ScreenReaderEnabled on the user's session bus,
// asked with a short timeout; false when there is no session bus, no AT-SPI bus or no answer.
bool screen_reader_running();

// Whether speech is on at start: as the player's setting says, or, without one, whether a
// screen reader runs, which is asked only then.
inline bool speech_on_at_start(std::optional<bool> setting) {
    return setting ? *setting : screen_reader_running();
}

} // namespace zv::host
