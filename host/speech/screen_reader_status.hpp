// Whether the desktop says that a screen reader runs, so that the game can speak from the start.
// Each system's folder defines it.
#pragma once

namespace zv::host {

// On Linux: the AT-SPI bus's org.a11y.Status ScreenReaderEnabled on the user's session bus, asked
// with a short timeout, or an Orca of the same user in the same session; false when there is no
// session bus and no such Orca. On Windows: the screen-reader parameter screen readers set.
bool screen_reader_running();

} // namespace zv::host
