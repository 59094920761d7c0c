// What the speech setting's file holds, the same for every desktop host: the word "on" or "off"
// (blanks around it allowed). Where the file is kept, and how it is read and written, is the
// host's own.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace zv::host {

// A setting file larger than this is never read.
inline constexpr std::size_t speech_setting_limit = 4096;

// true for "on", false for "off", nullopt for anything else.
std::optional<bool> speech_setting_of_text(std::string_view text);

// The text of a setting file that says `on`.
std::string_view speech_setting_text(bool on);

} // namespace zv::host
