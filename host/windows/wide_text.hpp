// UTF-8 text and the UTF-16 text of the Windows API.
#pragma once

#include <string>
#include <string_view>

namespace zv::host {

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view wide);

} // namespace zv::host
