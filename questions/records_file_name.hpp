// The name of the records file of a bank of one's own, made from its title so that it is the same
// and valid on every file system: "RECORDS-" and the title in capital ASCII letters, digits and
// hyphens (accents dropped, every other run of characters one hyphen, at most 40 of them), then
// ".TXT". The prefix keeps it apart from RECORDS.TXT and from the names Windows reserves (CON,
// NUL, COM1, ...); no character any system refuses, no case that a system could fold.
#pragma once

#include <string>
#include <string_view>

namespace zv::questions {

inline constexpr std::size_t longest_records_name_title = 40;

// `title` in code page 850.
std::string own_records_file_name(std::string_view title);

} // namespace zv::questions
