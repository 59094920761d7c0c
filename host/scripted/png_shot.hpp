// Screenshots of the scripted host: 640 × 480 8-bit palette PNGs whose palette index is the
// colour number.
#pragma once

#include "host/frame.hpp"

#include <filesystem>

namespace zv::host {

// Writes the picture of `frame`; false when the file cannot be written.
bool write_png_shot(const Frame& frame, const std::filesystem::path& path);

} // namespace zv::host
