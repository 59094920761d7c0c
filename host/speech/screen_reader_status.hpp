// Whether the desktop says that a screen reader runs, so that the game can speak from the start.
#pragma once

namespace zv::host {

// On Linux: the AT-SPI bus's org.a11y.Status ScreenReaderEnabled on the user's session bus,
// asked with a short timeout; false when there is no session bus, no AT-SPI bus or no answer.
bool screen_reader_running();

} // namespace zv::host
