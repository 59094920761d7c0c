// A piece of a program's input (a script line, an option's value, a file's name) as its messages
// show it: readable whatever it holds, and short.
#pragma once

#include <string>
#include <string_view>

namespace zv::host {

// `text` with each control byte (below 0x20, and 0x7F) written \xNN, so that a message keeps
// its lines.
std::string escape_control_bytes(std::string_view text);

// The longest part of an item a message shows, in bytes.
inline constexpr std::size_t input_excerpt_length = 60;

// `text` with each control byte (below 0x20, and 0x7F) written \xNN, cut after
// input_excerpt_length bytes at the start of a UTF-8 character, with "..." after it then.
std::string input_excerpt(std::string_view text);

// The same in single quotes, as the messages quote an item.
std::string quoted_input(std::string_view text);

// A file's name in single quotes, control bytes written \xNN, not cut.
std::string quoted_name(std::string_view name);

} // namespace zv::host
