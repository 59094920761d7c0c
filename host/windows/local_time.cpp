/*
 * Fills a std::tm of its own through localtime_s, not localtime's shared buffer.
 */
#include "host/local_time.hpp"

namespace zv::host {

std::tm local_time(std::time_t t) {
    std::tm local{};
    localtime_s(&local, &t);
    return local;
}

} // namespace zv::host
