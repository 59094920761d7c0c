// Whether speech is on, kept between runs in the user's configuration folder:
// zelvorantiquembrasol/speech holds "on" or "off". Read at start with the C library alone, so
// looking it up costs the game's start next to nothing.
#pragma once

#include <string>

namespace zv::host {

std::string speech_setting_file(const std::string& config_folder);

// Off when the file is missing or holds anything but "on" (blanks around it allowed).
bool load_speech_setting(const std::string& file);

// Writes the setting, making the folders when missing; false when it cannot be written.
bool store_speech_setting(const std::string& file, bool on);

} // namespace zv::host
