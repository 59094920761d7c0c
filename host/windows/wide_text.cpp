/*
 * Converts between UTF-8 and UTF-16 with two system calls each way: the first, without a buffer,
 * learns the length and the second fills a string of that length. Sizes are passed explicitly, so
 * the input needs no terminator.
 */
#include "host/windows/wide_text.hpp"

#include <windows.h>

#include <algorithm>

namespace zv::host {

std::wstring wide(std::string_view utf8) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    // Empty input and a failed call both give 0 here, and so an empty string.
    std::wstring out(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(),
                            length);
    }
    return out;
}

std::string utf8(std::wstring_view wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(length, 0)), '\0');
    if (length > 0) {
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                            length, nullptr, nullptr);
    }
    return out;
}

} // namespace zv::host
