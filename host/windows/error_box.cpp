/*
 * Converts a UTF-8 text to UTF-16 and shows it in a modal error box.
 */
#include "host/windows/error_box.hpp"

#include <windows.h>

#include <algorithm>
#include <string>

namespace zv::host {
namespace {

std::wstring wide(std::string_view text) {
    // The first call only measures. As the length is passed explicitly, the count includes no
    // terminator; the wstring adds its own. Empty text measures 0 and stays empty.
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                            length);
    }
    return out;
}

} // namespace

void show_error_box(std::string_view text) {
    MessageBoxW(nullptr, wide(text).c_str(), L"ZELVORANTIQUEMBRASOL",
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TASKMODAL);
}

} // namespace zv::host
