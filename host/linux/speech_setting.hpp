// Whether speech is on, kept between runs in the user's configuration folder:
// zelvorantiquembrasol/speech holds "on" or "off". Read at start with the C library alone, so
// looking it up costs the game's start next to nothing.
#pragma once

#include "host/speech/speech_setting_text.hpp"

#include <optional>
#include <string>

namespace zv::host {

std::string speech_setting_file(const std::string& config_folder);

// The setting file of this process's user, none without a configuration folder (no home): the
// setting then lasts for the run only.
std::optional<std::string> user_speech_setting_file();

// nullopt when the file is missing (the player never switched speech); otherwise on when it is
// a regular file of at most speech_setting_limit bytes that says "on", and off when not.
std::optional<bool> load_speech_setting(const std::string& file);

// Writes the setting, making the folders when missing; false when it cannot be written.
bool store_speech_setting(const std::string& file, bool on);

} // namespace zv::host
