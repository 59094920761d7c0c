// The date as the game sees it (the host gives it).
#pragma once

#include "host/host.hpp"

namespace zv::console {

using Date = host::Date;

} // namespace zv::console
