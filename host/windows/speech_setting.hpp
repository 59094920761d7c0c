// Whether speech is on, kept between runs in the user's application-data folder:
// %APPDATA%\zelvorantiquembrasol\speech (FOLDERID_RoamingAppData, wherever Windows keeps it) holds
// "on" or "off". A file that cannot be read, is not a plain file, is too large or says neither
// word counts as missing: the screen reader decides, as before the player first switched.
#pragma once

#include "host/speech/speech_setting_text.hpp"

#include <filesystem>
#include <optional>

namespace zv::host {

// The setting file of this process's user; none when Windows gives no application-data folder,
// and the setting then lasts for the run only.
std::optional<std::filesystem::path> user_speech_setting_file();

// What the file says; nullopt when it is missing or counts as missing.
std::optional<bool> load_speech_setting(const std::filesystem::path& file);

// Writes the setting into a new file beside, which then takes the old one's place, making the
// folders when missing; false, with the old file as it was, when that cannot be done.
bool store_speech_setting(const std::filesystem::path& file, bool on);

} // namespace zv::host
