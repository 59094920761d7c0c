// Whether speech is on, kept between runs in the user's configuration folder:
// zelvorantiquembrasol/speech holds "on" or "off".
#pragma once

#include <filesystem>

namespace zv::host {

std::filesystem::path speech_setting_file(const std::filesystem::path& config_folder);

// Off when the file is missing or holds anything but "on".
bool load_speech_setting(const std::filesystem::path& file);

// Writes the setting, making the folder when missing; false when it cannot be written.
bool store_speech_setting(const std::filesystem::path& file, bool on);

} // namespace zv::host
