/*
 * Converts the text to UTF-16 for an ownerless, task-modal box that is brought to the foreground.
 */
#include "host/windows/error_box.hpp"

#include "host/windows/wide_text.hpp"

#include <windows.h>

namespace zv::host {

void show_error_box(std::string_view text) {
    MessageBoxW(nullptr, wide(text).c_str(), L"ZELVORANTIQUEMBRASOL",
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TASKMODAL);
}

} // namespace zv::host
