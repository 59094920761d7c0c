// Text typed by the user (UTF-8, from any layout, dead keys and composition included) as key
// presses in code page 850: what the code page cannot hold, and bytes that are not UTF-8, give
// no key.
#pragma once

#include "host/key_event.hpp"

#include <string_view>
#include <vector>

namespace zv::host {

std::vector<KeyEvent> keys_of_typed_text(std::string_view utf8);

} // namespace zv::host
