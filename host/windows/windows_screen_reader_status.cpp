// Windows says whether a screen reader runs through a system parameter that screen readers set.
#include "host/speech/screen_reader_status.hpp"

#include <windows.h>

namespace zv::host {

bool screen_reader_running() {
    BOOL running = FALSE;
    return SystemParametersInfoW(SPI_GETSCREENREADER, 0, &running, 0) != FALSE && running != FALSE;
}

} // namespace zv::host
