// The message box a Windows GUI program shows its errors in, since it has no console.
#pragma once

#include <string_view>

namespace zv::host {

// Shows `text` (UTF-8) in a message box and returns when the user closed it.
void show_error_box(std::string_view text);

} // namespace zv::host
