// The local calendar time, as the system of the platform gives it. Each platform's folder holds
// the definition (cmake/platforms/ names it).
#pragma once

#include <ctime>

namespace zv::host {

// The local calendar time at `t`; safe to call from any thread.
std::tm local_time(std::time_t t);

} // namespace zv::host
