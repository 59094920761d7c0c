// Whether speech is on, kept between runs in the user's configuration folder:
// zelvorantiquembrasol/speech holds "on" or "off". Read at start with the C library alone, so
// looking it up costs the game's start next to nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zv::host {

// A setting file larger than this, or one that is not a regular file, is not read (speech off).
inline constexpr std::size_t speech_setting_limit = 4096;

std::string speech_setting_file(const std::string& config_folder);

// The setting file of this process's user, none without a configuration folder (no home): the
// setting then lasts for the run only.
std::optional<std::string> user_speech_setting_file();

// Off when the file is missing, not a regular file, too large, or holds anything but "on"
// (blanks around it allowed).
bool load_speech_setting(const std::string& file);

// Writes the setting, making the folders when missing; false when it cannot be written.
bool store_speech_setting(const std::string& file, bool on);

} // namespace zv::host
